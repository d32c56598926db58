// The container checksum: the MD5 compression function with the
// container's own closing blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/types.h"

namespace tpfasm {

// The checksum covers the container from this byte to its end; the
// checksum field itself (bytes 4-19) lies before it.
inline constexpr std::size_t checksumCoveredFrom = 20;

// The four state words after the last block, A first. Any length is
// accepted; the 0x80 byte that closes the data follows its last byte.
std::array<std::uint32_t, 4> computeContainerChecksum(const std::uint8_t* data, std::uint32_t length);

// Whether the container's stored checksum (bytes 4-19) is that of its
// bytes from 20 on; false for a buffer too short or too long to sum.
bool containerChecksumHolds(const std::uint8_t* data, std::size_t size);

// Computes the checksum of bytes 20 to the end and stores it in bytes
// 4-19, each word little-endian. A buffer shorter than 20 bytes, or one
// whose covered length does not fit in 32 bits, is left as it is. True
// when the container holds its own checksum afterwards.
bool storeContainerChecksum(ByteBuffer& container);

}  // namespace tpfasm
