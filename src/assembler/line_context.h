// What the line encoder has read off a line before it dispatches it: the
// pieces of the modified line, the name after its suffix cuts and the
// controls field that the line modifiers set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "assembler/split_assembly_line.h"

namespace tpfasm {

struct LineContext {
    // The line after the modifier cuts; the pieces point into it.
    std::string_view text;
    std::span<const std::string_view> pieces;
    std::string_view name;
    // The 13-bit controls field (opcode token bits 11-23).
    std::uint32_t controls = 0;

    // Piece i, or an empty text when the line has fewer pieces: a short
    // line is encoded as if its missing operands were empty texts.
    std::string_view piece(std::size_t i) const { return i < pieces.size() ? pieces[i] : std::string_view(); }
};

// An opcode token from its fields; the length is kept modulo 128.
constexpr std::uint32_t opcodeToken(std::uint32_t opcode, std::uint32_t controls, std::size_t length) {
    return (opcode & 0x7FFu) | ((controls & 0x1FFFu) << 11) | ((std::uint32_t(length) & 0x7Fu) << 24);
}

}  // namespace tpfasm
