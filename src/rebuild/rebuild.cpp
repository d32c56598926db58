#include "rebuild/rebuild.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "container/checksum.h"
#include "container/container_view.h"
#include "container/find_shader_chunk.h"
#include "format/fields.h"

namespace tpfasm {

namespace {

const char* const badShaderBinary = "assembler: Bad shader binary";

// The shader chunk of a container whose layout can be read whole; anything
// else is refused before the text is looked at.
ChunkSpan readableShaderChunk(const ByteBuffer& container) {
    auto count = readChunkCount(container);
    if (!count || *count == 0 || !chunksInsideBuffer(container)) throw std::invalid_argument(badShaderBinary);
    auto shader = findShaderChunkSpan(container);
    if (!shader) throw std::invalid_argument(badShaderBinary);
    return *shader;
}

// Whether the chunk's data is `program` already.
bool holdsProgram(const ByteBuffer& container, const ChunkSpan& shader, const TokenList& program) {
    if (shader.dataSize != program.size() * 4) return false;
    const std::uint8_t* at = container.data() + shader.dataOffset;
    for (std::uint32_t word : program) {
        if (format::readLe32(at) != word) return false;
        at += 4;
    }
    return true;
}

// The container with `assembled` as its program, and what the walk saw.
RebuildResult finishRebuild(ByteBuffer container, const ChunkSpan& shader, AssembledText assembled,
                            bool checksumHolds = false) {
    // The length word is the one the walk put after the model line's
    // words; a text without a model line has none (and no program).
    if (assembled.headerSeen) assembled.program[assembled.lengthWord] = std::uint32_t(assembled.program.size());
    RebuildResult result;
    result.checksumStored = replaceChunkProgram(container, shader, assembled.program, checksumHolds, &result.unchanged);
    result.container = std::move(container);
    result.headerSeen = assembled.headerSeen;
    result.linesWithoutWords = std::move(assembled.linesWithoutWords);
    return result;
}

}  // namespace

namespace {

// Makes the data of `chunk` `newBytes` long, its bytes from the start
// kept as far as they reach: the chunk size, the offsets of the chunks that
// lie behind it and totalSize follow. Returns where its data starts.
std::uint8_t* resizeChunkData(ByteBuffer& container, const ChunkSpan& chunk, std::uint64_t newBytes) {
    // Sizes and offsets are 32-bit words: a result that does not fit them
    // is refused before anything is moved.
    const std::uint64_t oldBytes = chunk.dataSize;
    if (newBytes > 0xFFFFFFFCu || container.size() - oldBytes + newBytes > 0xFFFFFFFFu)
        throw std::length_error("assembler: shader container would exceed 4 GiB");

    // One move of the bytes behind the chunk.
    const auto dataBegin = container.begin() + std::ptrdiff_t(chunk.dataOffset);
    if (newBytes > oldBytes) {
        container.insert(dataBegin + std::ptrdiff_t(oldBytes), std::size_t(newBytes - oldBytes), std::uint8_t(0));
    } else if (newBytes < oldBytes) {
        container.erase(dataBegin + std::ptrdiff_t(newBytes), dataBegin + std::ptrdiff_t(oldBytes));
    }
    format::writeLe32(container.data() + chunk.headerOffset + 4, std::uint32_t(newBytes));

    // The chunks that lie behind this one in the file have moved by the
    // change of size. In the usual ascending table these are exactly the
    // entries after its own; going by position keeps a table in any other
    // order pointing at its chunks too.
    const std::uint32_t delta = std::uint32_t(newBytes) - std::uint32_t(oldBytes);
    const std::uint32_t count = format::readLe32(container.data() + format::containerChunkCountOffset);
    for (std::uint32_t j = 0; j < count; ++j) {
        std::uint8_t* entry = container.data() + format::containerHeaderSize + 4 * std::size_t(j);
        const std::uint32_t offset = format::readLe32(entry);
        if (offset > chunk.headerOffset) format::writeLe32(entry, offset + delta);
    }
    format::writeLe32(container.data() + format::containerTotalSizeOffset, std::uint32_t(container.size()));
    return container.data() + chunk.dataOffset;
}

}  // namespace

bool replaceChunkProgram(ByteBuffer& container, const ChunkSpan& shader, const TokenList& program,
                         bool checksumHolds, bool* unchanged) {
    // The same program, and the sizes right already: nothing moves, and
    // the checksum is the one stored when that is known to hold.
    const bool same = holdsProgram(container, shader, program) &&
                      format::readLe32(container.data() + format::containerTotalSizeOffset) == container.size();
    if (unchanged) *unchanged = same && checksumHolds;
    if (same && checksumHolds) return true;
    std::uint8_t storedSum[16];
    std::memcpy(storedSum, container.data() + format::containerChecksumOffset, sizeof storedSum);
    if (program.size() > 0x3FFFFFFFu) throw std::length_error("assembler: shader container would exceed 4 GiB");
    std::uint8_t* out = resizeChunkData(container, shader, std::uint64_t(program.size()) * 4);
    for (std::uint32_t word : program) {
        format::writeLe32(out, word);
        out += 4;
    }
    const bool stored = storeContainerChecksum(container);
    if (unchanged)
        *unchanged = same && std::memcmp(storedSum, container.data() + format::containerChecksumOffset, sizeof storedSum) == 0;
    return stored;
}

bool replaceChunks(ByteBuffer& container, const std::vector<ChunkData>& chunks) {
    for (const ChunkData& chunk : chunks) {
        std::optional<ChunkSpan> last;
        const auto count = readChunkCount(container);
        for (std::uint32_t k = 0; count && k < *count; ++k) {
            if (const auto span = readChunk(container, k); span && span->tag == chunk.tag) last = span;
        }
        if (!last) continue;
        std::uint8_t* out = resizeChunkData(container, *last, chunk.data.size());
        std::copy(chunk.data.begin(), chunk.data.end(), out);
    }
    return storeContainerChecksum(container);
}

RebuildResult rebuildShaderChunkReporting(const ByteBuffer& text, ByteBuffer container,
                                          const LineEncoder& encode) {
    const ChunkSpan shader = readableShaderChunk(container);
    return finishRebuild(std::move(container), shader, assembleText(text, encode));
}

RebuildResult rebuildShaderChunkReporting(const ByteBuffer& text, ByteBuffer container, RebuildKnown known) {
    const ChunkSpan shader = readableShaderChunk(container);
    return finishRebuild(std::move(container), shader, assembleText(text, known.cache), known.checksumHolds);
}

RebuildResult rebuildWithAssembled(ByteBuffer container, AssembledText assembled) {
    const ChunkSpan shader = readableShaderChunk(container);
    return finishRebuild(std::move(container), shader, std::move(assembled));
}

ByteBuffer rebuildShaderChunk(const ByteBuffer& text, ByteBuffer container, EncodingCache* cache) {
    return rebuildShaderChunkReporting(text, std::move(container), RebuildKnown{.cache = cache}).container;
}

}  // namespace tpfasm
