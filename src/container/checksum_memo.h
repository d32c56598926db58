// Containers whose stored checksum this run has computed and found right,
// kept whole: the batch disassembles a shader and later rebuilds it, and a
// rebuilt container that is byte for byte one of these already holds its
// checksum, so it is not computed a second time. The containers kept are
// bounded in bytes; past the bound the oldest are dropped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tpfasm {

// The bytes of containers kept at most; a container larger than a
// sixteenth of it is not kept.
inline constexpr std::size_t checksumMemoByteLimit = std::size_t(64) << 20;

// Notes that `data` (a whole container) holds its own checksum.
void noteChecksumVerified(const std::uint8_t* data, std::size_t size);

// True when `data` equals, byte for byte, a container noted above.
bool checksumVerified(const std::uint8_t* data, std::size_t size);

}  // namespace tpfasm
