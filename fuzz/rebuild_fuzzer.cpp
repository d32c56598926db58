// rebuildShaderChunk on an arbitrary text and container. The input is a
// 4-byte little-endian text length (taken modulo what is left), the text,
// and then the container.
#include <stdexcept>

#include "container/checksum.h"
#include "container/rebuild.h"
#include "format/fields.h"
#include "fuzz_support.h"

using tpfasm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tpfasm;
    if (size < 4) return 0;
    std::size_t rest = size - 4;
    std::size_t textSize = rest == 0 ? 0 : fuzz::wordAt(data, size, 0) % (rest + 1);
    ByteBuffer text(data + 4, data + 4 + textSize);
    ByteBuffer container(data + 4 + textSize, data + size);

    ByteBuffer result;
    try {
        result = rebuildShaderChunk(text, container);
    } catch (const std::invalid_argument& e) {
        require(std::string(e.what()) == "assembler: Bad shader binary",
                "the rebuild raised another message than the bad-container error");
        return 0;
    }
    // Every container the rebuild returns has a true total size and checksum.
    require(result.size() >= format::containerHeaderSize, "a returned container without header");
    require(format::readLe32(result.data() + format::containerTotalSizeOffset) == result.size(),
            "totalSize differs from the returned length");
    auto sum = computeContainerChecksum(result.data() + 20, std::uint32_t(result.size() - 20));
    for (int i = 0; i < 4; ++i)
        require(format::readLe32(result.data() + format::containerChecksumOffset + 4 * i) == sum[i],
                "the stored checksum is not the checksum of bytes 20 onward");
    return 0;
}
