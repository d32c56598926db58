// Splitting a byte range into text lines, the way every reader of game
// lists, assembly texts and disassembly texts sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

// Lines end at line feeds; a line that starts with a zero byte ends the
// text; each line then loses one trailing carriage return and all trailing
// blanks. A range of zero bytes gives no line.
LineList splitLines(const std::uint8_t* data, std::size_t length);

inline LineList splitLines(std::string_view text) {
    return splitLines(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace tpfasm
