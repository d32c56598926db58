// Shader model 5.1 registers, named by the ID of the range they belong to:
// "T0[4].xyzw", "S1[1]", "U0[r0.x + 2].xyzw", "CB1[1][r0.y + 3].x" in
// instructions, and in declarations the ranges themselves, "T0[0:*]" and
// "CB0[0:0][16]" (the buffer's size in vectors after the range).
#pragma once

#include <cstdint>
#include <string_view>

#include "assembler/encode_notes.h"
#include "base/types.h"

namespace tpfasm {

// Appends the indices (and a buffer declaration's size) to `tokens` and sets
// the type, index and component fields of `token`, the operand token whose
// other bits (the extended-token bit) are kept. False, with nothing done,
// when `text` is not a ranged register.
bool encodeRangedRegister(std::string_view text, std::uint32_t& token, bool isDestination, TokenList& tokens,
                          NoteScope* notes = nullptr);

}  // namespace tpfasm
