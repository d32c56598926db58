// Value types shared by every room: token lists, byte buffers and lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tpfasm {

// Program, instruction and operand words, in order.
using TokenList = std::vector<std::uint32_t>;

// A whole file or a whole container image.
using ByteBuffer = std::vector<std::uint8_t>;

// Appends the bytes of `text` to `out`, as one copy (and without first
// clearing the room, as a resize would).
inline void appendText(ByteBuffer& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    out.insert(out.end(), bytes, bytes + text.size());
}

// Text lines without their line feeds; a line may hold any other byte.
using LineList = std::vector<std::string>;

// One assembly line divided: piece 0 the name, then operands and groups.
using LinePieces = std::vector<std::string>;

}  // namespace tpfasm
