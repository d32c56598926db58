#include "container/find_shader_chunk.h"

#include <bit>
#include <cstring>

#include "format/fields.h"

namespace tpfasm {

std::optional<ChunkSpan> findShaderChunkSpan(const std::uint8_t* data, std::size_t size) {
    return findChunk(data, size, format::tagShex, format::tagShdr);
}

namespace {

// The words copied as they stand where the processor's words are
// little-endian too (an empty chunk copies nothing: `words` may then be
// null), read a byte at a time elsewhere.
void readChunkWords(const std::uint8_t* data, const ChunkSpan& chunk, std::uint32_t* words) {
    const std::size_t count = chunk.dataSize / 4;
    const std::uint8_t* bytes = data + chunk.dataOffset;
    if constexpr (std::endian::native == std::endian::little) {
        if (count != 0) std::memcpy(words, bytes, 4 * count);
    } else {
        for (std::size_t i = 0; i < count; ++i) words[i] = format::readLe32(bytes + 4 * i);
    }
}

}  // namespace

std::unique_ptr<std::uint32_t[]> chunkWords(const std::uint8_t* data, const ChunkSpan& chunk) {
    auto words = std::make_unique_for_overwrite<std::uint32_t[]>(chunk.dataSize / 4);
    readChunkWords(data, chunk, words.get());
    return words;
}

void chunkWords(const std::uint8_t* data, const ChunkSpan& chunk, TokenList& words) {
    words.resize(chunk.dataSize / 4);
    readChunkWords(data, chunk, words.data());
}

std::uint32_t findShaderChunk(const ByteBuffer& container) {
    auto span = findShaderChunkSpan(container);
    return span ? span->index : 0;
}

}  // namespace tpfasm
