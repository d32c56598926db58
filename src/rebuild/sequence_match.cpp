#include "rebuild/sequence_match.h"

#include <algorithm>
#include <cstdint>

namespace tpfasm {

namespace {

struct Range {
    std::size_t aLo, aHi, bLo, bHi;
};

class Matcher {
public:
    Matcher(std::span<const Symbol> a, std::span<const Symbol> b, std::size_t maxEdits)
        : a_(a), b_(b), maxEdits_(maxEdits) {
        Symbol top = 0;
        for (Symbol s : a) top = std::max(top, s);
        for (Symbol s : b) top = std::max(top, s);
        countA_.assign(std::size_t(top) + 1, 0);
        countB_.assign(std::size_t(top) + 1, 0);
        whereB_.assign(std::size_t(top) + 1, 0);
    }

    std::vector<MatchedRun> run() {
        // Ranges are taken off a stack, so a long run of nested gaps costs
        // no depth of calls; the runs are sorted once at the end, and those
        // that continue one another joined.
        std::vector<Range> work{{0, a_.size(), 0, b_.size()}};
        while (!work.empty()) {
            Range r = work.back();
            work.pop_back();
            trimEnds(r);
            if (r.aLo == r.aHi || r.bLo == r.bHi) continue;
            // Two sides without a symbol in common pair nothing, however
            // short their script: it is not looked for.
            bool shared = false;
            if (!anchor(r, work, shared) && shared) shortestScript(r);
        }
        std::sort(runs_.begin(), runs_.end(), [](const MatchedRun& x, const MatchedRun& y) { return x.a < y.a; });
        std::vector<MatchedRun> joined;
        for (const MatchedRun& r : runs_) {
            if (!joined.empty() && joined.back().a + joined.back().length == r.a &&
                joined.back().b + joined.back().length == r.b)
                joined.back().length += r.length;
            else joined.push_back(r);
        }
        return joined;
    }

private:
    void pair(std::size_t a, std::size_t b, std::size_t length = 1) {
        if (length > 0) runs_.push_back({a, b, length});
    }

    // Equal symbols at the start and at the end of the range pair up.
    void trimEnds(Range& r) {
        const std::size_t aLo = r.aLo, bLo = r.bLo;
        while (r.aLo < r.aHi && r.bLo < r.bHi && a_[r.aLo] == b_[r.bLo]) ++r.aLo, ++r.bLo;
        pair(aLo, bLo, r.aLo - aLo);
        const std::size_t aHi = r.aHi;
        while (r.aLo < r.aHi && r.bLo < r.bHi && a_[r.aHi - 1] == b_[r.bHi - 1]) --r.aHi, --r.bHi;
        pair(r.aHi, r.bHi, aHi - r.aHi);
    }

    // The symbols that stand once in each side of the range, as pairs in a's
    // order, cut to the longest run ascending in b too; the gaps between
    // them go on the stack. False when there is no such symbol; `shared`
    // says whether any symbol stands on both sides.
    bool anchor(const Range& r, std::vector<Range>& work, bool& shared) {
        for (std::size_t i = r.aLo; i < r.aHi; ++i) ++countA_[a_[i]];
        for (std::size_t j = r.bLo; j < r.bHi; ++j) {
            ++countB_[b_[j]];
            whereB_[b_[j]] = j;
        }
        candidates_.clear();
        for (std::size_t i = r.aLo; i < r.aHi; ++i) {
            const Symbol s = a_[i];
            shared = shared || countB_[s] > 0;
            if (countA_[s] == 1 && countB_[s] == 1) candidates_.push_back({i, whereB_[s]});
        }
        for (std::size_t i = r.aLo; i < r.aHi; ++i) countA_[a_[i]] = 0;
        for (std::size_t j = r.bLo; j < r.bHi; ++j) countB_[b_[j]] = 0;
        if (candidates_.empty()) return false;

        const std::vector<MatchedPair> anchors = longestAscending(candidates_);
        std::size_t aFrom = r.aLo, bFrom = r.bLo;
        for (const MatchedPair& p : anchors) {
            pair(p.a, p.b);
            work.push_back({aFrom, p.a, bFrom, p.b});
            aFrom = p.a + 1;
            bFrom = p.b + 1;
        }
        work.push_back({aFrom, r.aHi, bFrom, r.bHi});
        return true;
    }

    // The longest subsequence of `c` (ascending in a) that ascends in b.
    static std::vector<MatchedPair> longestAscending(const std::vector<MatchedPair>& c) {
        std::vector<std::size_t> tails;  // index into c of the smallest tail of each length
        std::vector<std::size_t> before(c.size(), SIZE_MAX);
        for (std::size_t k = 0; k < c.size(); ++k) {
            const auto at = std::lower_bound(tails.begin(), tails.end(), c[k].b,
                                             [&](std::size_t t, std::size_t b) { return c[t].b < b; });
            if (at != tails.begin()) before[k] = *(at - 1);
            if (at == tails.end()) tails.push_back(k);
            else *at = k;
        }
        std::vector<MatchedPair> out(tails.size());
        std::size_t k = tails.empty() ? SIZE_MAX : tails.back();
        for (std::size_t n = out.size(); n-- > 0; k = before[k]) out[n] = c[k];
        return out;
    }

    // Myers' greedy search for the shortest edit script of the range,
    // keeping each step's furthest points to walk back along; a range that
    // needs more than maxEdits_ steps gets no pairs.
    void shortestScript(const Range& r) {
        const std::int64_t n = std::int64_t(r.aHi - r.aLo), m = std::int64_t(r.bHi - r.bLo);
        const std::int64_t limit = std::min<std::int64_t>(n + m, std::int64_t(maxEdits_));
        const auto same = [&](std::int64_t x, std::int64_t y) {
            return a_[r.aLo + std::size_t(x)] == b_[r.bLo + std::size_t(y)];
        };
        // trace[d] holds the furthest x on each diagonal k in [-d, d] after
        // step d, at index k + d.
        std::vector<std::vector<std::int64_t>> trace;
        std::vector<std::int64_t> v(std::size_t(2 * limit + 3), 0);
        const std::int64_t mid = limit + 1;
        for (std::int64_t d = 0; d <= limit; ++d) {
            for (std::int64_t k = -d; k <= d; k += 2) {
                std::int64_t x = (k == -d || (k != d && v[std::size_t(mid + k - 1)] < v[std::size_t(mid + k + 1)]))
                                     ? v[std::size_t(mid + k + 1)]
                                     : v[std::size_t(mid + k - 1)] + 1;
                std::int64_t y = x - k;
                while (x < n && y < m && same(x, y)) ++x, ++y;
                v[std::size_t(mid + k)] = x;
                if (x >= n && y >= m) {
                    trace.emplace_back(v.begin() + mid - d, v.begin() + mid + d + 1);
                    walkBack(r, trace, n, m);
                    return;
                }
            }
            trace.emplace_back(v.begin() + mid - d, v.begin() + mid + d + 1);
        }
    }

    void walkBack(const Range& r, const std::vector<std::vector<std::int64_t>>& trace, std::int64_t x,
                  std::int64_t y) {
        for (std::int64_t d = std::int64_t(trace.size()) - 1; d > 0; --d) {
            const std::vector<std::int64_t>& prev = trace[std::size_t(d - 1)];
            const auto at = [&](std::int64_t k) { return prev[std::size_t(k + d - 1)]; };
            const std::int64_t k = x - y;
            const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
            const std::int64_t prevK = down ? k + 1 : k - 1;
            const std::int64_t prevX = at(prevK), prevY = prevX - prevK;
            // The step's own move, then its diagonal run to (x, y).
            const std::int64_t runX = down ? prevX : prevX + 1;
            const std::int64_t runY = down ? prevY + 1 : prevY;
            const std::int64_t run = std::min(x - runX, y - runY);
            if (run > 0) pair(r.aLo + std::size_t(x - run), r.bLo + std::size_t(y - run), std::size_t(run));
            x = prevX;
            y = prevY;
        }
        const std::int64_t run = std::min(x, y);
        if (run > 0) pair(r.aLo + std::size_t(x - run), r.bLo + std::size_t(y - run), std::size_t(run));
    }

    std::span<const Symbol> a_, b_;
    std::size_t maxEdits_;
    std::vector<std::uint32_t> countA_, countB_;
    std::vector<std::size_t> whereB_;
    std::vector<MatchedPair> candidates_;
    std::vector<MatchedRun> runs_;
};

}  // namespace

std::vector<MatchedRun> matchRuns(std::span<const Symbol> a, std::span<const Symbol> b, std::size_t maxEdits) {
    if (a.empty() || b.empty()) return {};
    return Matcher(a, b, maxEdits).run();
}

std::vector<MatchedPair> matchSequences(std::span<const Symbol> a, std::span<const Symbol> b, std::size_t maxEdits) {
    std::vector<MatchedPair> pairs;
    for (const MatchedRun& r : matchRuns(a, b, maxEdits))
        for (std::size_t k = 0; k < r.length; ++k) pairs.push_back({r.a + k, r.b + k});
    return pairs;
}

}  // namespace tpfasm
