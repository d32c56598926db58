// Reading text eight bytes at a time: a word of bytes in text order, and
// the bytes of a word that equal a given byte. Searches for a few bytes at
// once and hashes of whole lines take a word per step this way instead of
// a byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tpfasm::words {

// The eight bytes at `p`, the first in the low byte, whatever the
// processor's byte order.
inline std::uint64_t load(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

constexpr std::uint64_t lowBits = 0x0101010101010101u;
constexpr std::uint64_t highBits = 0x8080808080808080u;

// A word with `byte` in each of its bytes.
constexpr std::uint64_t repeated(unsigned char byte) { return lowBits * byte; }

// The high bit of every byte of `word` that is zero. Exact for the lowest
// such byte; a byte above it may be marked by the borrow as well, so only
// the lowest mark of the result (or of an OR of such results) is to be
// relied on.
constexpr std::uint64_t zeroBytes(std::uint64_t word) { return (word - lowBits) & ~word & highBits; }

// The marks of the bytes of `word` equal to `byte`, with the same caveat.
constexpr std::uint64_t bytesEqual(std::uint64_t word, unsigned char byte) { return zeroBytes(word ^ repeated(byte)); }

// The index (0 to 7) of the lowest marked byte of a non-zero mark.
constexpr std::size_t firstMarked(std::uint64_t marks) { return std::size_t(std::countr_zero(marks)) / 8; }

}  // namespace tpfasm::words
