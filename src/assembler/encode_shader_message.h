// The shader messages "printf" and "errorf": a custom-data block that holds
// the message's operands and its text.
#pragma once

#include <cstdint>

#include "assembler/line_context.h"
#include "base/types.h"

namespace tpfasm {

// `kind` is the message's identifier (format::shaderMessageInfo or
// shaderMessageError). The text runs from the first to the last '"' of the
// line; the operands follow it.
void encodeShaderMessage(const LineContext& line, std::uint32_t kind, TokenList& tokens);

}  // namespace tpfasm
