// Bounds-checked reading of a compiled-shader container: the header, the
// chunk offset table and the chunks. Every read of a container that may
// come from outside goes through these functions; a layout that does not
// fit inside the buffer is reported as nullopt, never read past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/types.h"

namespace tpfasm {

struct ChunkSpan {
    std::uint32_t index = 0;       // entry of the chunk offset table
    std::uint32_t tag = 0;         // fourcc as a little-endian word
    std::size_t headerOffset = 0;  // offset of the 8-byte chunk header
    std::size_t dataOffset = 0;    // headerOffset + 8
    std::size_t dataSize = 0;      // chunkSize; dataOffset + dataSize <= buffer size
};

// chunkCount, when the buffer begins with the container magic and the
// 32-byte header lies inside it.
std::optional<std::uint32_t> readChunkCount(const std::uint8_t* data, std::size_t size);

// Chunk k of the table, when its table entry, its header and its data all
// lie inside the buffer.
std::optional<ChunkSpan> readChunk(const std::uint8_t* data, std::size_t size, std::uint32_t k);

// The last chunk in table order whose tag is `tag`, when every part read
// lies inside the buffer.
std::optional<ChunkSpan> findChunk(const std::uint8_t* data, std::size_t size, std::uint32_t tag);

// The last chunk in table order whose tag is either of the two.
std::optional<ChunkSpan> findChunk(const std::uint8_t* data, std::size_t size, std::uint32_t tag,
                                   std::uint32_t otherTag);

// True when the header, the whole offset table and every chunk (its header
// and its data) lie inside the buffer, and no chunk begins before the end
// of the offset table. A container that passes can be edited chunk by
// chunk without any write landing in the header or the table by accident.
bool chunksInsideBuffer(const std::uint8_t* data, std::size_t size);

inline bool chunksInsideBuffer(const ByteBuffer& c) { return chunksInsideBuffer(c.data(), c.size()); }

inline std::optional<std::uint32_t> readChunkCount(const ByteBuffer& c) {
    return readChunkCount(c.data(), c.size());
}
inline std::optional<ChunkSpan> readChunk(const ByteBuffer& c, std::uint32_t k) {
    return readChunk(c.data(), c.size(), k);
}
inline std::optional<ChunkSpan> findChunk(const ByteBuffer& c, std::uint32_t tag) {
    return findChunk(c.data(), c.size(), tag);
}

}  // namespace tpfasm
