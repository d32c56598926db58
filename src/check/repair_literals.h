// The token walk of the line check: literal values whose encoded bits
// differ from the compiled ones are rewritten in the text, every other
// token is compared.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

struct FileContext;

// Walks `reference` (the compiled tokens) beside `encoded` (what the
// assembler made of `line`). Immediate operands and immediate constant
// buffer values found in the reference are located in the line, in order,
// and rewritten where the two differ; the line, so repaired, is appended
// to `out`, the text around the values as it stood. Returns true when no
// other token differs.
//
// Never reads past either list nor edits outside the text: a value whose
// tokens would lie past the end turns its marker into an ordinary token,
// and a value whose delimiters are missing from the text is left as it
// is and compared like an ordinary token, so a difference there fails the
// line. The literals are formatted through the context's memo, and their
// misfits recorded in its records.
bool appendRepairedLiterals(std::string_view line, std::span<const std::uint32_t> reference,
                            std::span<const std::uint32_t> encoded, FileContext& context, ByteBuffer& out);

}  // namespace tpfasm
