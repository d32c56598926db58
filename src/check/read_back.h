// Reading a container back before it is written: the same bounds-checked
// reader every input goes through, the program decoded whole, and sizes,
// offsets and checksum consistent with each other.
#pragma once

#include <optional>
#include <string>

#include "base/types.h"

namespace tpfasm {

// nullopt when the container reads back whole; otherwise what is wrong.
// `checksumStored`: the caller has just stored the checksum over these very
// bytes (a rebuild's checksumStored), so it is not summed a second time.
std::optional<std::string> containerReadBackProblem(const ByteBuffer& container, bool checksumStored = false);

}  // namespace tpfasm
