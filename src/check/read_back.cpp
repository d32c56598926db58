/*
 * Checks a container from the outside in: header, chunk bounds, total size, checksum, then the
 * shader program. The first failing check returns its message, and later reads rely on the earlier
 * checks, so the order matters.
 */
#include "check/read_back.h"

#include "container/checksum.h"
#include "container/container_view.h"
#include "container/find_shader_chunk.h"
#include "disassembler/program_fault.h"
#include "format/container_values.h"
#include "format/fields.h"

namespace tpfasm {

std::optional<std::string> containerReadBackProblem(const ByteBuffer& container, bool checksumStored) {
    using namespace format;
    // Must come first: the reads at fixed header offsets below need these bytes to exist.
    if (container.size() < containerHeaderSize) return "the container is shorter than its header";
    if (readLe32(container.data()) != containerMagic) return "the container does not begin with DXBC";
    if (!chunksInsideBuffer(container)) return "the container's chunks do not lie inside it";
    // Equality with a 32-bit field also proves that the size fits 32 bits, so the cast in the
    // checksum call below cannot truncate.
    if (readLe32(container.data() + containerTotalSizeOffset) != container.size()) {
        return "the container's total size is not its length";
    }
    if (!checksumStored) {
        const auto sum = computeContainerChecksum(container.data() + checksumCoveredFrom,
                                                  std::uint32_t(container.size() - checksumCoveredFrom));
        for (unsigned i = 0; i < 4; ++i) {
            if (readLe32(container.data() + containerChecksumOffset + 4 * i) != sum[i]) {
                return "the container's checksum does not match its bytes";
            }
        }
    }
    const auto shader = findShaderChunkSpan(container);
    if (!shader) return "the container has no shader chunk";
    if (shader->dataSize % 4 != 0) return "the shader chunk's size is not a whole number of words";
    const std::size_t count = shader->dataSize / 4;
    // Guards the read of words[1] below.
    if (count < 2) return "the program has no version and length words";
    const auto words = chunkWords(container.data(), *shader);
    // The length counts words, including the version and length words themselves: a 40-byte chunk
    // must say 10.
    if (words[1] != count) return "the program's length word is not the shader chunk's size";
    // The same decoder as the printer's, without the text.
    if (disasm::programFault(words.get(), count)) return "the program does not decode whole";
    return std::nullopt;
}

}  // namespace tpfasm
