/*
 * Lays out a container from a list of chunks in one pass: header, offset table, then each chunk
 * behind its tag and size, with the checksum stored last.
 */
#include "container/write_container.h"

#include <stdexcept>

#include "container/checksum.h"
#include "format/container_values.h"
#include "format/fields.h"

namespace tpfasm {

ByteBuffer writeContainer(const std::vector<ChunkData>& chunks) {
    using namespace format;
    // Summed in 64 bits so that the limit test sees the true total.
    std::uint64_t total = containerHeaderSize + 4ull * chunks.size();
    for (const ChunkData& c : chunks) total += chunkHeaderSize + c.data.size();
    if (total > 0xFFFFFFFFu) throw std::length_error("the container would exceed 4 GB");

    ByteBuffer out(std::size_t(containerHeaderSize + 4 * chunks.size()), 0);
    writeLe32(out.data(), containerMagic);
    writeLe32(out.data() + containerFormatVersionOffset, containerFormatVersion);
    writeLe32(out.data() + containerTotalSizeOffset, std::uint32_t(total));
    writeLe32(out.data() + containerChunkCountOffset, std::uint32_t(chunks.size()));
    out.reserve(std::size_t(total));
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        // The current end is where this chunk's header goes. With two chunks the first starts at
        // 32 + 8 = 40; if it holds 10 bytes, the second starts at 58, unpadded.
        writeLe32(out.data() + containerHeaderSize + 4 * k, std::uint32_t(out.size()));
        std::uint8_t header[chunkHeaderSize];
        writeLe32(header, chunks[k].tag);
        writeLe32(header + 4, std::uint32_t(chunks[k].data.size()));
        out.insert(out.end(), header, header + chunkHeaderSize);
        out.insert(out.end(), chunks[k].data.begin(), chunks[k].data.end());
    }
    // Comes last because it covers the table and chunks.
    storeContainerChecksum(out);
    return out;
}

}  // namespace tpfasm
