// Matching two sequences of symbols as a line diff matches two files: the
// symbols both hold in the same order, found by anchoring on symbols that
// stand once on each side (patience diff) and, between anchors that leave
// no such symbol, by the shortest edit script (Myers) while it stays short.
// Time and memory grow with the lengths, not their product, on sequences
// that are mostly alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tpfasm {

// A symbol is a small number: equal numbers are equal lines. They come
// from a SymbolTable or any other numbering that is dense from 0.
using Symbol = std::uint32_t;

// Numbers for keys: the same key gets the same symbol; a fresh symbol is
// equal to no other.
template <typename Key, typename Hash = std::hash<Key>>
class SymbolTable {
public:
    Symbol operator()(const Key& key) {
        const auto [at, added] = symbols_.try_emplace(key, next_);
        if (added) ++next_;
        return at->second;
    }
    Symbol fresh() { return next_++; }

private:
    std::unordered_map<Key, Symbol, Hash> symbols_;
    Symbol next_ = 0;
};

// A hash of word sequences, for tables keyed by an instruction's words.
struct WordsHash {
    template <typename Words>
    std::size_t operator()(const Words& words) const {
        std::uint64_t h = 0xcbf29ce484222325ull ^ words.size();
        for (std::uint32_t w : words) h = (h ^ w) * 0x100000001b3ull;
        return std::size_t(h ^ (h >> 29));
    }
};

struct MatchedPair {
    std::size_t a = 0;  // index into the first sequence
    std::size_t b = 0;  // index into the second
    bool operator==(const MatchedPair&) const = default;
};

// Pairs that follow one another on both sides: (a + k, b + k) for each k
// below `length`.
struct MatchedRun {
    std::size_t a = 0;
    std::size_t b = 0;
    std::size_t length = 0;
    bool operator==(const MatchedRun&) const = default;
};

// Pairs of equal symbols, ascending in both indices. Every pair holds
// a[pair.a] == b[pair.b]. Between anchors, a stretch whose shortest edit
// script would take more than `maxEdits` steps is left without pairs (the
// caller may match it another way).
std::vector<MatchedPair> matchSequences(std::span<const Symbol> a, std::span<const Symbol> b,
                                        std::size_t maxEdits = 2000);

// The same pairs as runs, each as long as the pairs go on, in order: two
// sequences that are mostly alike give a few runs, not a pair per symbol.
std::vector<MatchedRun> matchRuns(std::span<const Symbol> a, std::span<const Symbol> b,
                                  std::size_t maxEdits = 2000);

}  // namespace tpfasm
