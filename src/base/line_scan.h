// One pass over a line of a listing: where it ends, and whether it holds a
// byte that a comment, a "#line" marker or a constant-buffer brace needs.
// A walk that meets mostly plain instruction lines then looks for those
// texts only in the few lines that may hold them.
#pragma once

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tpfasm {

struct LineScan {
    std::size_t end;  // the first line feed at or after the start, or the text's size
    bool marked;      // a '/', '#', '{' or '}' stands before `end`
};

inline bool isLineMark(char c) { return c == '/' || c == '#' || c == '{' || c == '}'; }

// The scan of the line that starts at `from` in `data` (`size` bytes),
// sixteen bytes a step where the processor has them.
inline LineScan scanLine(const char* data, std::size_t size, std::size_t from) {
    bool marked = false;
    std::size_t at = from;
#if defined(__SSE2__)
    for (; at + 16 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')),
                                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('#'))),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('{')),
                                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}'))));
        const unsigned found = unsigned(_mm_movemask_epi8(marks));
        if (feeds != 0) {
            // Only the marks before the first line feed count.
            const unsigned before = (feeds & (0u - feeds)) - 1u;
            return {at + std::size_t(std::countr_zero(feeds)), marked || (found & before) != 0};
        }
        marked = marked || found != 0;
    }
#endif
    for (; at < size; ++at) {
        const char c = data[at];
        if (c == '\n') return {at, marked};
        marked = marked || isLineMark(c);
    }
    return {size, marked};
}

}  // namespace tpfasm
