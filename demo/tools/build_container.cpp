/*
 * Turns an assembly listing into a compiled-shader container. The listing is assembled into
 * tokens, and one without a program or with a line that has no encoding is refused. The program's
 * length word is then filled in, before the tokens are laid out and checksummed, because the
 * checksum covers them.
 */
#include "build_container.h"

#include "assembler/encode_line.h"
#include "rebuild/assemble_text.h"
#include "container/checksum.h"
#include "format/container_values.h"
#include "format/fields.h"

namespace tpfasm::demo {

namespace {

// Header, a one-entry offset table, then the shader chunk; the checksum
// is stored last, over the finished bytes.
ByteBuffer containerOf(const TokenList& program) {
    using namespace format;
    const std::uint32_t tag =
        majorVersionOf(program[0]) >= firstExtendedShaderModel ? tagShex : tagShdr;
    // The 4 is the offset table's single entry, which stores this same offset. Three tokens take
    // 12 bytes after the chunk header.
    const std::size_t chunkOffset = containerHeaderSize + 4;
    ByteBuffer bytes(chunkOffset + chunkHeaderSize + 4 * program.size(), 0);
    writeLe32(bytes.data(), containerMagic);
    writeLe32(bytes.data() + containerFormatVersionOffset, containerFormatVersion);
    writeLe32(bytes.data() + containerTotalSizeOffset, std::uint32_t(bytes.size()));
    writeLe32(bytes.data() + containerChunkCountOffset, 1);
    writeLe32(bytes.data() + containerHeaderSize, std::uint32_t(chunkOffset));
    writeLe32(bytes.data() + chunkOffset, tag);
    writeLe32(bytes.data() + chunkOffset + 4, std::uint32_t(4 * program.size()));
    std::uint8_t* word = bytes.data() + chunkOffset + chunkHeaderSize;
    for (std::uint32_t token : program) {
        writeLe32(word, token);
        word += 4;
    }
    storeContainerChecksum(bytes);
    return bytes;
}

}  // namespace

std::optional<ByteBuffer> buildContainer(const ByteBuffer& listing, std::string& error) {
    AssembledText assembled = assembleText(listing, encodeLine);
    // Must come before containerOf, which reads program[0] unchecked.
    if (!assembled.headerSeen || assembled.program.empty()) {
        error = "no shader-model line";
        return std::nullopt;
    }
    if (!assembled.linesWithoutWords.empty()) {
        error = "line " + std::to_string(assembled.linesWithoutWords.front()) +
                " has no encoding";
        return std::nullopt;
    }
    // The length counts tokens, not bytes, over the whole program, so it is known only once every
    // line is assembled.
    assembled.program[assembled.lengthWord] = std::uint32_t(assembled.program.size());
    return containerOf(assembled.program);
}

}  // namespace tpfasm::demo
