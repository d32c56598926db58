// Dividing an assembly line into its name and its operand texts, keywords
// and parenthesised groups; reading the texel-offset group.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace tpfasm {

// Pieces that point into the line they were split from.
// In the memory the caller chooses: the line encoder keeps it on its stack.
using PieceViews = std::pmr::vector<std::string_view>;

// Blanks separate pieces; a piece that starts with "(" or whose second
// character is "(" runs to the first ")" (a following comma is dropped);
// " + " joins up to two relative indices into their operand; a precision
// note (" {min16f}", " {def32 as min16f}") joins the operand before it; one
// trailing comma is dropped from every piece. Piece 0 is the name, maybe empty.
LinePieces splitAssemblyLine(std::string line);

// The same division into `pieces` (cleared first), without copying text.
void splitAssemblyLine(std::string_view line, PieceViews& pieces);

// The extended opcode token of an offset group "(u,v,w)": `baseWord` with
// the three offsets in its texel-offset fields (format::TexelOffsetToken).
std::uint32_t parseTexelOffsets(std::string_view group, std::uint32_t baseWord);

}  // namespace tpfasm
