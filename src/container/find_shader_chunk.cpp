#include "container/find_shader_chunk.h"

#include "format/fields.h"

namespace tpfasm {

std::optional<ChunkSpan> findShaderChunkSpan(const std::uint8_t* data, std::size_t size) {
    return findChunk(data, size, format::tagShex, format::tagShdr);
}

std::uint32_t findShaderChunk(const ByteBuffer& container) {
    auto span = findShaderChunkSpan(container);
    return span ? span->index : 0;
}

}  // namespace tpfasm
