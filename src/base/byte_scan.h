// One pass over text for the first of a few stop bytes, noting on the way
// whether any of a few mark bytes stands before it. The walks over a
// listing use it to find where a line (or its clean part) ends and whether
// it may hold the rarer texts they look for, sixteen bytes a step where
// the processor has them, eight bytes a step (a word read as bytes)
// otherwise, and a byte a step only in texts shorter than eight bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text_words.h"

namespace tpfasm {

// A few bytes looked for together.
template <char... Bytes>
struct ByteSet {
    static_assert(sizeof...(Bytes) > 0, "a set of at least one byte");
    // 0xff fills the bytes of a last word that are not to be read.
    static_assert(((Bytes != '\xff') && ...), "0xff marks nothing");

    static constexpr bool holds(char c) { return ((c == Bytes) || ...); }

    // The bytes of `word` in the set: the high bit of each, exact for the
    // lowest (see words::zeroBytes).
    static std::uint64_t inWord(std::uint64_t word) { return (words::bytesEqual(word, static_cast<unsigned char>(Bytes)) | ...); }

#if defined(__SSE2__)
    // The bytes of `bytes` in the set, a bit each.
    static unsigned inBlock(__m128i bytes) {
        __m128i found = _mm_setzero_si128();
        ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Bytes)))), ...);
        return unsigned(_mm_movemask_epi8(found));
    }
#endif
};

struct ByteScan {
    std::size_t stop;  // the first stop byte at or after the start, or the text's size
    bool marked;       // a mark byte stands from the start up to `stop`
};

namespace byte_scan_detail {

// Whether a mark of `marks` stands below the lowest mark of `stops` (any
// mark when `stops` is empty). A mark is never on a stop's byte, so the
// stop's own bit may be kept in the mask; with words, a wrong mark only
// stands above a right one, so the lowest mark decides alone.
template <typename Bits>
constexpr bool markedBefore(Bits marks, Bits stops) {
    return (marks & (stops ^ (stops - 1))) != 0;
}

template <char... Stops, char... Marks>
constexpr bool disjoint(ByteSet<Stops...>, ByteSet<Marks...>) {
    return (!ByteSet<Stops...>::holds(Marks) && ...);
}

}  // namespace byte_scan_detail

// The scan of `data` (`size` bytes) from `from` (at most `size`) for the
// first byte of `Stops`, and whether a byte of `Marks` stands before it.
// The last step of a text of sixteen (or eight) bytes or more reads its
// last sixteen (or eight) bytes, those before `from` not counted.
template <typename Stops, typename Marks>
[[gnu::always_inline]] inline ByteScan scanBytes(const char* data, std::size_t size, std::size_t from) {
    static_assert(byte_scan_detail::disjoint(Stops{}, Marks{}), "no byte both stops and marks");
#if defined(__SSE2__)
    if (size >= 16) {
        unsigned seenMarks = 0;
        for (; from + 16 <= size; from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
            const unsigned stops = Stops::inBlock(bytes);
            const unsigned marks = Marks::inBlock(bytes);
            if (stops != 0) {
                return {from + std::size_t(std::countr_zero(stops)),
                        seenMarks != 0 || byte_scan_detail::markedBefore(marks, stops)};
            }
            seenMarks |= marks;
        }
        if (from == size) return {size, seenMarks != 0};
        const unsigned seen = unsigned(from - (size - 16));
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 16));
        const unsigned stops = Stops::inBlock(bytes) >> seen;
        const unsigned marks = Marks::inBlock(bytes) >> seen;
        return {stops != 0 ? from + std::size_t(std::countr_zero(stops)) : size,
                seenMarks != 0 || byte_scan_detail::markedBefore(marks, stops)};
    }
#endif
    if (size >= 8) {
        std::uint64_t seenMarks = 0;
        for (; from + 8 <= size; from += 8) {
            const std::uint64_t word = words::load(data + from);
            const std::uint64_t stops = Stops::inWord(word);
            const std::uint64_t marks = Marks::inWord(word);
            if (stops != 0) {
                return {from + words::firstMarked(stops),
                        seenMarks != 0 || byte_scan_detail::markedBefore(marks, stops)};
            }
            seenMarks |= marks;
        }
        if (from == size) return {size, seenMarks != 0};
        // The last word overlaps the one before: its first bytes were seen
        // and may hold a mark, so they are shifted out (before the marks are
        // taken, as a mark may spill into the byte after it) and bytes of
        // all ones, which mark nothing, shifted in.
        const unsigned seen = unsigned(from - (size - 8)) * 8;
        const std::uint64_t word = words::load(data + size - 8) >> seen | ~std::uint64_t(0) << (64 - seen);
        const std::uint64_t stops = Stops::inWord(word);
        const std::uint64_t marks = Marks::inWord(word);
        return {stops != 0 ? from + words::firstMarked(stops) : size,
                seenMarks != 0 || byte_scan_detail::markedBefore(marks, stops)};
    }
    bool marked = false;
    for (; from < size; ++from) {
        const char c = data[from];
        if (Stops::holds(c)) return {from, marked};
        marked = marked || Marks::holds(c);
    }
    return {size, marked};
}

}  // namespace tpfasm
