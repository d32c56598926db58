// The integer value of a text, as the assembler reads register numbers,
// indices, offsets, counts and version digits.
#pragma once

#include <cstdint>
#include <string_view>

namespace tpfasm {

// Leading white space, one optional sign, then the decimal digits up to the
// first other character; 0 when there is no digit. The value saturates to
// the signed 32-bit range and is returned as its two's-complement pattern.
std::uint32_t leadingInteger(std::string_view text);

}  // namespace tpfasm
