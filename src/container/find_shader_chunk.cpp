#include "container/find_shader_chunk.h"

#include "format/fields.h"

namespace tpfasm {

std::optional<ChunkSpan> findShaderChunkSpan(const std::uint8_t* data, std::size_t size) {
    return findChunk(data, size, format::tagShex, format::tagShdr);
}

std::unique_ptr<std::uint32_t[]> chunkWords(const std::uint8_t* data, const ChunkSpan& chunk) {
    const std::size_t count = chunk.dataSize / 4;
    auto words = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    const std::uint8_t* bytes = data + chunk.dataOffset;
    for (std::size_t i = 0; i < count; ++i) words[i] = format::readLe32(bytes + 4 * i);
    return words;
}

std::uint32_t findShaderChunk(const ByteBuffer& container) {
    auto span = findShaderChunkSpan(container);
    return span ? span->index : 0;
}

}  // namespace tpfasm
