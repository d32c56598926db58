/*
 * Splits a shader container into tagged chunks, joins chunks into a container again, and converts
 * signature chunks to and from entries that own their names. Reading goes through ContainerChunks,
 * and the results are copies, so they outlive the container's bytes. A Chunk from signatureChunk
 * can go straight into the list buildContainer takes.
 */
#include "container_chunks.h"

#include "container/checksum.h"
#include "disassembler/reflection_chunks.h"
#include "disassembler/reflection_signature.h"
#include "format/container_values.h"
#include "format/fields.h"
#include "format/reflection_values.h"

namespace tpfasm::runtime {

std::optional<std::vector<Chunk>> readChunks(const ByteBuffer& container) {
    ContainerChunks chunks;
    if (!chunks.read(container.data(), container.size())) return std::nullopt;
    std::vector<Chunk> out;
    for (const ChunkSpan& span : chunks.spans) {
        const auto* begin = container.data() + span.dataOffset;
        out.push_back({span.tag, ByteBuffer(begin, begin + span.dataSize)});
    }
    return out;
}

ByteBuffer buildContainer(const std::vector<Chunk>& chunks) {
    using namespace format;
    // The file is the header, one 4-byte offset per chunk, then each chunk's own header and data,
    // with no padding added between chunks.
    std::size_t size = containerHeaderSize + 4 * chunks.size();
    for (const Chunk& c : chunks) size += chunkHeaderSize + c.data.size();
    ByteBuffer bytes(size, 0);
    writeLe32(bytes.data(), containerMagic);
    writeLe32(bytes.data() + containerFormatVersionOffset, containerFormatVersion);
    writeLe32(bytes.data() + containerTotalSizeOffset, std::uint32_t(size));
    writeLe32(bytes.data() + containerChunkCountOffset, std::uint32_t(chunks.size()));
    std::size_t at = containerHeaderSize + 4 * chunks.size();
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        // Offsets count from the start of the container and point at the chunk's header, not its
        // data.
        writeLe32(bytes.data() + containerHeaderSize + 4 * k, std::uint32_t(at));
        writeLe32(bytes.data() + at, chunks[k].tag);
        writeLe32(bytes.data() + at + 4, std::uint32_t(chunks[k].data.size()));
        std::copy(chunks[k].data.begin(), chunks[k].data.end(), bytes.begin() + std::ptrdiff_t(at + chunkHeaderSize));
        at += chunkHeaderSize + chunks[k].data.size();
    }
    // Must come last, since the checksum is computed from the finished bytes.
    storeContainerChecksum(bytes);
    return bytes;
}

std::optional<std::vector<SignatureEntry>> readElements(const ByteBuffer& container, bool inputs) {
    ContainerChunks chunks;
    if (!chunks.read(container.data(), container.size())) return std::nullopt;
    // The inputs have two tags, so the second is repeated to fill the row.
    const std::uint32_t tags[2][3] = {{format::tagOsgn, format::tagOsg1, format::tagOsg5},
                                      {format::tagIsgn, format::tagIsg1, format::tagIsg1}};
    for (std::uint32_t tag : tags[inputs ? 1 : 0]) {
        const auto chunk = chunks.find(tag);
        if (!chunk) continue;
        std::vector<SignatureElement> read;
        // The first tag present decides: if its chunk does not read, the later tags are not tried.
        if (!readSignature(*chunk, tag, read)) return std::nullopt;
        std::vector<SignatureEntry> out;
        for (const SignatureElement& e : read) {
            out.push_back({std::string(e.name), e.semanticIndex, e.systemValue, e.componentType, e.registerIndex,
                           e.mask, e.readWriteMask});
        }
        return out;
    }
    return std::nullopt;
}

Chunk signatureChunk(std::uint32_t tag, const std::vector<SignatureEntry>& elements) {
    using format::writeLe32;
    // The names start after the 8-byte head and the fixed-size elements, so the table's size must
    // be known before the first name is added.
    const std::size_t tableEnd = 8 + format::signatureElementSize * elements.size();
    ByteBuffer data(tableEnd, 0);
    writeLe32(data.data(), std::uint32_t(elements.size()));
    writeLe32(data.data() + 4, 8);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const SignatureEntry& e = elements[k];
        // Taken anew for each element, because appending the previous name may have moved the
        // buffer.
        std::uint8_t* p = data.data() + 8 + format::signatureElementSize * k;
        // The name's offset from the start of the chunk's data is the present end of the buffer,
        // where the name is appended below with its closing zero.
        writeLe32(p, std::uint32_t(data.size()));
        writeLe32(p + 4, e.semanticIndex);
        writeLe32(p + 8, e.systemValue);
        writeLe32(p + 12, e.componentType);
        writeLe32(p + 16, e.registerIndex);
        p[20] = e.mask;
        p[21] = e.readWriteMask;
        data.insert(data.end(), e.name.begin(), e.name.end());
        data.push_back(0);
    }
    while (data.size() % 4) data.push_back(0xAB);  // the compiler's own padding byte
    return {tag, std::move(data)};
}

}  // namespace tpfasm::runtime
