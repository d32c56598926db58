// One operand text to its tokens: the operand token, the modifier token,
// then index tokens, literal values or nested index operands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/encode_notes.h"
#include "base/types.h"

namespace tpfasm {

// `isDestination` makes the component letters a write mask.
TokenList encodeOperand(std::string text, bool isDestination);

// The same tokens, appended to `tokens`; returns how many were appended.
std::size_t appendOperand(std::string_view text, bool isDestination, TokenList& tokens, NoteScope* notes = nullptr);

// Sets the selection mode and component bits of `token` from the letters
// after an operand's "." (mask, swizzle or select-one).
void applyComponentSelection(std::string_view components, std::uint32_t& token, bool isDestination,
                             NoteScope* notes = nullptr);

}  // namespace tpfasm
