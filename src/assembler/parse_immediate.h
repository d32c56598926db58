// The 32-bit word that one literal value text stands for.
#pragma once

#include <cstdint>
#include <string>

namespace tpfasm {

std::uint32_t parseImmediate(std::string text);

}  // namespace tpfasm
