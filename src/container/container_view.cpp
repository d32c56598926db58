#include "container/container_view.h"

#include "format/container_values.h"
#include "format/fields.h"

namespace tpfasm {

using format::readLe32;

std::optional<std::uint32_t> readChunkCount(const std::uint8_t* data, std::size_t size) {
    // Whatever follows, bytes that do not begin with the magic are another
    // kind of file: no field of theirs means what the layout says.
    if (data == nullptr || size < format::containerHeaderSize) return std::nullopt;
    if (readLe32(data) != format::containerMagic) return std::nullopt;
    return readLe32(data + format::containerChunkCountOffset);
}

std::optional<ChunkSpan> readChunk(const std::uint8_t* data, std::size_t size, std::uint32_t k) {
    auto count = readChunkCount(data, size);
    if (!count || k >= *count) return std::nullopt;
    // Work in 64 bits so that no sum of untrusted values can wrap.
    std::uint64_t entry = format::containerHeaderSize + 4ull * k;
    if (entry + 4 > size) return std::nullopt;
    std::uint64_t header = readLe32(data + entry);
    if (header + format::chunkHeaderSize > size) return std::nullopt;
    std::uint64_t chunkSize = readLe32(data + header + 4);
    std::uint64_t dataOffset = header + format::chunkHeaderSize;
    if (dataOffset + chunkSize > size) return std::nullopt;
    ChunkSpan span;
    span.index = k;
    span.tag = readLe32(data + header);
    span.headerOffset = std::size_t(header);
    span.dataOffset = std::size_t(dataOffset);
    span.dataSize = std::size_t(chunkSize);
    return span;
}

bool chunksInsideBuffer(const std::uint8_t* data, std::size_t size) {
    auto count = readChunkCount(data, size);
    if (!count) return false;
    const std::uint64_t tableEnd = format::containerHeaderSize + 4ull * *count;
    if (tableEnd > size) return false;
    for (std::uint32_t k = 0; k < *count; ++k) {
        auto span = readChunk(data, size, k);
        if (!span || span->headerOffset < tableEnd) return false;
    }
    return true;
}

std::optional<ChunkSpan> findChunk(const std::uint8_t* data, std::size_t size, std::uint32_t tag) {
    return findChunk(data, size, tag, tag);
}

std::optional<ChunkSpan> findChunk(const std::uint8_t* data, std::size_t size, std::uint32_t tag,
                                   std::uint32_t otherTag) {
    auto count = readChunkCount(data, size);
    if (!count) return std::nullopt;
    // Entries past the end of the buffer cannot be read; start at the last
    // one that can, so that a huge chunkCount costs nothing.
    std::uint64_t fit = (size - format::containerHeaderSize) / 4;
    std::uint32_t last = std::uint32_t(fit < *count ? fit : *count);
    for (std::uint32_t k = last; k-- > 0;) {
        auto span = readChunk(data, size, k);
        if (span && (span->tag == tag || span->tag == otherTag)) return span;
    }
    return std::nullopt;
}

}  // namespace tpfasm
