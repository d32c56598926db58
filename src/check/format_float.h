// Literal text for a 32-bit value that reads back to the same bits.
#pragma once

#include <cstdint>
#include <string>

namespace tpfasm {

std::string formatFloatLiteral(std::uint32_t word);

}  // namespace tpfasm
