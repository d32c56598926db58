// What in a listing's text depends on the library release that printed it,
// as the container tells that release: by the creator string of its
// resource-definition chunk, which names the compiler that made it (and,
// for a listing printed at compile time, the library that printed it).
#pragma once

#include <cstdint>
#include <string_view>

namespace tpfasm::disasm {

// How a value exactly halfway between two six-decimal texts is printed:
// an odd multiple of 1/128 (0.0078125, 18.8515625), the only such values
// a float holds. Half-up gives 0.007813 and 18.851563; half-even 0.007812
// and 18.851562 (0.8359375 prints 0.835938 both ways).
enum class TieRounding : std::uint8_t { halfUp, halfEven };

// The rounding of the listing of a container whose creator string is
// `creator`; `named` false when the container has none (no
// resource-definition chunk, as in stripped shaders).
TieRounding tieRoundingFor(std::string_view creator, bool named);

}  // namespace tpfasm::disasm
