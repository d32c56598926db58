// What the line encoder has read off a line before it dispatches it: the
// pieces of the modified line, the name after its suffix cuts and the
// control fields that the line modifiers set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "assembler/encode_notes.h"
#include "assembler/split_assembly_line.h"
#include "format/token_fields.h"

namespace tpfasm {

struct LineContext {
    // The line after the modifier cuts; the pieces point into it.
    std::string_view text;
    std::span<const std::string_view> pieces;
    std::string_view name;
    // The control fields of the opcode token, in their places
    // (format/token_fields.h); its opcode and length are not set here.
    std::uint32_t controls = 0;
    // Where the encoders note why a piece gave nothing; none: no notes.
    NoteScope* notes = nullptr;

    // Piece i, or an empty text when the line has fewer pieces: a short
    // line is encoded as if its missing operands were empty texts.
    std::string_view piece(std::size_t i) const { return i < pieces.size() ? pieces[i] : std::string_view(); }
};

}  // namespace tpfasm
