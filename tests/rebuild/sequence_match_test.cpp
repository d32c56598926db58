// The line matcher: the pairs it gives are a common subsequence of the two
// sequences; edits leave every untouched line paired; where no symbol
// stands once on each side the shortest edit script pairs as many as can be.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "rebuild/sequence_match.h"

namespace tpfasm {
namespace {

std::vector<Symbol> symbols(const std::string& s) { return std::vector<Symbol>(s.begin(), s.end()); }

// The pairs as the letters of `a` they keep.
std::string kept(const std::string& a, const std::vector<MatchedPair>& pairs) {
    std::string out;
    for (const MatchedPair& p : pairs) out += a[p.a];
    return out;
}

bool isCommonSubsequence(const std::vector<Symbol>& a, const std::vector<Symbol>& b,
                         const std::vector<MatchedPair>& pairs) {
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        if (pairs[k].a >= a.size() || pairs[k].b >= b.size() || a[pairs[k].a] != b[pairs[k].b]) return false;
        if (k > 0 && (pairs[k].a <= pairs[k - 1].a || pairs[k].b <= pairs[k - 1].b)) return false;
    }
    return true;
}

std::size_t longestCommonLength(const std::vector<Symbol>& a, const std::vector<Symbol>& b) {
    std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

struct Case {
    const char* a;
    const char* b;
    const char* kept;  // the letters of a that stay paired
};

TEST(MatchSequences, EditsLeaveTheRestPaired) {
    const Case cases[] = {
        {"abcdef", "abcdef", "abcdef"},  // the same
        {"", "abc", ""},                 // one side empty
        {"abc", "", ""},
        {"abcdef", "abXcdef", "abcdef"},  // a line inserted
        {"abcdef", "abdef", "abdef"},     // one deleted
        {"abcdef", "abXdef", "abdef"},    // one changed
        {"abcdef", "Xbcdef", "bcdef"},    // at the start
        {"abcdef", "abcdeX", "abcde"},    // at the end
        {"abcdef", "defabc", "def"},      // a block moved: one of the two stays
        {"aaaa", "aaXaa", "aaaa"},        // nothing stands once: the edit script
        {"abab", "baba", "bab"},
        {"rmrmrmr", "rmrXrmr", "rmrrmr"},
        {"xaybz", "zbyax", "z"},  // every anchor crosses another: one stays
    };
    for (const Case& c : cases) {
        const auto a = symbols(c.a), b = symbols(c.b);
        const auto pairs = matchSequences(a, b);
        EXPECT_TRUE(isCommonSubsequence(a, b, pairs)) << c.a << " / " << c.b;
        EXPECT_EQ(kept(c.a, pairs), c.kept) << c.a << " / " << c.b;
    }
}

// Small sequences over few letters: always a common subsequence, and the
// longest one where, past the ends they share, no letter stands once on
// each side (the edit script alone decides there).
TEST(MatchSequences, RandomSequences) {
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::vector<Symbol> a(random() % 12), b(random() % 12);
        for (Symbol& s : a) s = random() % 3;
        for (Symbol& s : b) s = random() % 3;
        const auto pairs = matchSequences(a, b);
        ASSERT_TRUE(isCommonSubsequence(a, b, pairs));
        std::size_t lo = 0, aHi = a.size(), bHi = b.size();
        while (lo < aHi && lo < bHi && a[lo] == b[lo]) ++lo;
        while (aHi > lo && bHi > lo && a[aHi - 1] == b[bHi - 1]) --aHi, --bHi;
        const std::vector<Symbol> midA(a.begin() + long(lo), a.begin() + long(aHi));
        const std::vector<Symbol> midB(b.begin() + long(lo), b.begin() + long(bHi));
        const bool anchored = std::any_of(midA.begin(), midA.end(), [&](Symbol s) {
            return std::count(midA.begin(), midA.end(), s) == 1 && std::count(midB.begin(), midB.end(), s) == 1;
        });
        if (!anchored) {
            EXPECT_EQ(pairs.size(), longestCommonLength(a, b));
        }
    }
}

// A stretch whose edit script would be longer than the bound gets no
// pairs; the stretches around it are paired as before.
TEST(MatchSequences, AStretchPastTheBoundStaysUnpaired) {
    const auto a = symbols("Uaaaaaaaaaa"), b = symbols("Ubbbbbbbbbb");
    EXPECT_EQ(kept("Uaaaaaaaaaa", matchSequences(a, b, 4)), "U");
    const auto c = symbols("ababab"), d = symbols("bababa");
    EXPECT_EQ(matchSequences(c, d, 1).size(), 0u);
    EXPECT_EQ(matchSequences(c, d).size(), 5u);
}

// Long sequences that differ in a few places: every line but the edited
// ones is paired (the matcher's time and memory grow with the length).
TEST(MatchSequences, LongSequencesWithFewEdits) {
    std::mt19937 random(5);
    std::vector<Symbol> a(200000), b;
    for (Symbol& s : a) s = random() % 50;  // lines that repeat a great deal
    std::size_t untouched = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i % 10000 == 7) b.push_back(1000);  // inserted
        if (i % 10000 == 3) continue;           // deleted
        b.push_back(a[i]);
        ++untouched;
    }
    const auto pairs = matchSequences(a, b);
    EXPECT_TRUE(isCommonSubsequence(a, b, pairs));
    EXPECT_EQ(pairs.size(), untouched);
    // As runs: as long as they go, so a few for a few edits.
    const auto runs = matchRuns(a, b);
    std::vector<MatchedPair> expanded;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (k > 0) {
            const MatchedRun& before = runs[k - 1];
            EXPECT_FALSE(runs[k].a == before.a + before.length && runs[k].b == before.b + before.length);
        }
        for (std::size_t i = 0; i < runs[k].length; ++i) expanded.push_back({runs[k].a + i, runs[k].b + i});
    }
    EXPECT_EQ(expanded, pairs);
    EXPECT_LE(runs.size(), 2 * (a.size() / 10000) + 1);
    EXPECT_EQ(matchRuns(a, a), (std::vector<MatchedRun>{{0, 0, a.size()}}));
}

}  // namespace
}  // namespace tpfasm
