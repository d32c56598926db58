// Containers about which this run has found a fact, kept whole with it:
// their stored checksum computed and found right, or their program
// decoded whole. The batch disassembles a shader and later rebuilds it,
// and a rebuilt container that is byte for byte one of these already
// holds its checksum and reads back, so neither is worked out a second
// time. The containers kept are bounded in bytes; past the bound the
// oldest are dropped (they are kept in parts by their checksum, and a part
// drops its own oldest). Safe to use from several threads at once.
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

// Notes that `data` (a whole container) has its chunks inside it and a
// shader chunk whose program decodes whole, every instruction known.
void noteProgramReadsBack(const std::uint8_t* data, std::size_t size);

// True when `data` equals, byte for byte, a container noted as reading back.
bool programReadsBackKnown(const std::uint8_t* data, std::size_t size);

}  // namespace tpfasm
