// Finding the chunk that holds the tokenized program.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "container/container_view.h"
#include "base/types.h"

namespace tpfasm {

// The shader chunk: the last entry in table order whose chunk is tagged
// SHEX or SHDR and lies wholly inside the buffer. The offsets are taken as
// they stand, ascending or not. nullopt when no entry qualifies or the
// header cannot be read.
std::optional<ChunkSpan> findShaderChunkSpan(const std::uint8_t* data, std::size_t size);

inline std::optional<ChunkSpan> findShaderChunkSpan(const ByteBuffer& container) {
    return findShaderChunkSpan(container.data(), container.size());
}

// The chunk's data as little-endian words, chunk.dataSize / 4 of them (the
// data need not be 4-byte aligned; a last partial word is left out).
// Every word is written, so the buffer is not cleared first.
std::unique_ptr<std::uint32_t[]> chunkWords(const std::uint8_t* data, const ChunkSpan& chunk);

// The same words into `words`, resized to hold them: a caller that reads
// chunk after chunk keeps the vector's memory.
void chunkWords(const std::uint8_t* data, const ChunkSpan& chunk, TokenList& words);

// The table index of the shader chunk; 0 when no chunk qualifies, which is
// where a walk from the last entry down ends (callers that must tell the
// two apart use findShaderChunkSpan).
std::uint32_t findShaderChunk(const ByteBuffer& container);

}  // namespace tpfasm
