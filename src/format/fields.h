// Little-endian words, chunk tags and the container header; the fields of
// the program's tokens are in token_fields.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tpfasm::format {

// Bits [first, first + count) of a token.
constexpr std::uint32_t bits(std::uint32_t token, unsigned first, unsigned count) {
    // A shift of 1u by 32 is undefined, hence the separate mask for a full word; `first` must stay
    // below 32 for the same reason. Example: bits(0x50, 4, 4) is 5.
    return (token >> first) & ((count >= 32) ? 0xFFFFFFFFu : ((1u << count) - 1u));
}

// Little-endian 32-bit word at p (the caller has checked that 4 bytes exist).
inline std::uint32_t readLe32(const std::uint8_t* p) {
    // Built byte by byte, so p needs no alignment and the host's byte order does not matter.
    // Widening before the shift keeps a high p[3] out of the sign bit of an int.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

inline void writeLe32(std::uint8_t* p, std::uint32_t value) {
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
    p[2] = std::uint8_t(value >> 16);
    p[3] = std::uint8_t(value >> 24);
}

// Chunk tags, as the little-endian word of their four characters.
constexpr std::uint32_t fourcc(char a, char b, char c, char d) {
    // The cast to uint8_t comes first because a negative char would otherwise spread ones over the
    // higher bytes. 'S','H','E','X' gives 0x58454853.
    return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8) |
           (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

// The four characters of a tag, as messages name the chunk.
inline std::string tagText(std::uint32_t tag) {
    std::string text;
    for (int k = 0; k < 4; ++k) text.push_back(char((tag >> (8 * k)) & 0xFF));
    return text;
}

constexpr std::uint32_t tagShex = fourcc('S', 'H', 'E', 'X');
constexpr std::uint32_t tagShdr = fourcc('S', 'H', 'D', 'R');
constexpr std::uint32_t tagRdef = fourcc('R', 'D', 'E', 'F');
constexpr std::uint32_t tagIsgn = fourcc('I', 'S', 'G', 'N');
constexpr std::uint32_t tagOsgn = fourcc('O', 'S', 'G', 'N');
constexpr std::uint32_t tagPcsg = fourcc('P', 'C', 'S', 'G');
constexpr std::uint32_t tagIsg1 = fourcc('I', 'S', 'G', '1');
constexpr std::uint32_t tagOsg1 = fourcc('O', 'S', 'G', '1');
constexpr std::uint32_t tagPsg1 = fourcc('P', 'S', 'G', '1');
constexpr std::uint32_t tagOsg5 = fourcc('O', 'S', 'G', '5');
constexpr std::uint32_t tagStat = fourcc('S', 'T', 'A', 'T');
// Tags compare as whole words, so the lower-case letters count.
constexpr std::uint32_t tagAon9 = fourcc('A', 'o', 'n', '9');
constexpr std::uint32_t tagIfce = fourcc('I', 'F', 'C', 'E');
constexpr std::uint32_t tagSfi0 = fourcc('S', 'F', 'I', '0');

// Container header layout.
constexpr std::size_t containerChecksumOffset = 4;
constexpr std::size_t containerTotalSizeOffset = 24;
constexpr std::size_t containerChunkCountOffset = 28;
// The chunk count at 28 is the last header word, so the offset of chunk n is at 32 + 4 * n.
constexpr std::size_t containerHeaderSize = 32;  // chunk offsets follow
constexpr std::size_t chunkHeaderSize = 8;

}  // namespace tpfasm::format
