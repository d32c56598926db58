// A container made from its chunks: the header (magic, checksum, format
// version, total size, chunk count), the table of chunk offsets, then each
// chunk's tag, size and data in the order given; the checksum over bytes
// 20 to the end stored last.
#pragma once

#include <cstdint>
#include <vector>

#include "base/types.h"

namespace tpfasm {

struct ChunkData {
    std::uint32_t tag = 0;
    std::vector<std::uint8_t> data;
};

// Throws std::length_error when the container would not fit the format's
// 32-bit sizes.
ByteBuffer writeContainer(const std::vector<ChunkData>& chunks);

}  // namespace tpfasm
