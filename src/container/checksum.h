// The container checksum: the MD5 compression function with the
// container's own closing blocks.
#pragma once

#include <array>
#include <cstdint>

namespace tpfasm {

std::array<std::uint32_t, 4> computeContainerChecksum(const std::uint8_t* data, std::uint32_t length);

}  // namespace tpfasm
