// Literal text for a 32-bit value that reads back to the same bits.
#pragma once

#include <cstdint>
#include <string>

namespace tpfasm {

// The text stays where it is until the next call on the same thread.
const std::string& formatFloatLiteral(std::uint32_t word);

}  // namespace tpfasm
