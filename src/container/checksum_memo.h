// Containers whose stored checksum this run has computed and found right,
// kept whole: the batch disassembles a shader and later rebuilds it, and a
// rebuilt container that is byte for byte one of these already holds its
// checksum, so it is not computed a second time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tpfasm {

// Notes that `data` (a whole container) holds its own checksum.
void noteChecksumVerified(const std::uint8_t* data, std::size_t size);

// True when `data` equals, byte for byte, a container noted above.
bool checksumVerified(const std::uint8_t* data, std::size_t size);

}  // namespace tpfasm
