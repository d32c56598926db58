// rebuildShaderChunk on an arbitrary text and container.
#include <stdexcept>

#include "container/checksum.h"
#include "rebuild/rebuild.h"
#include "format/fields.h"
#include "fuzz_support.h"

using tpfasm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tpfasm;
    fuzz::TextAndContainer input = fuzz::splitTextAndContainer(data, size);
    if (!input.present) return 0;
    ByteBuffer text(input.text.begin(), input.text.end());

    ByteBuffer result;
    try {
        // The container is moved from here on, so the checks below look only at the result.
        result = rebuildShaderChunk(text, std::move(input.container));
    } catch (const std::invalid_argument& e) {
        // This one exception type with this one message is an accepted refusal. Any other
        // exception leaves the function and ends the run as a crash.
        require(std::string(e.what()) == "assembler: Bad shader binary",
                "the rebuild raised another message than the bad-container error");
        return 0;
    }
    // Every container the rebuild returns has a true total size and checksum.
    require(result.size() >= format::containerHeaderSize, "a returned container without header");
    require(format::readLe32(result.data() + format::containerTotalSizeOffset) == result.size(),
            "totalSize differs from the returned length");
    // The sum starts at byte 20 because the stored checksum lies before it and cannot cover
    // itself. The header-size check above keeps size() - 20 from wrapping around.
    auto sum = computeContainerChecksum(result.data() + 20, std::uint32_t(result.size() - 20));
    for (int i = 0; i < 4; ++i)
        require(format::readLe32(result.data() + format::containerChecksumOffset + 4 * i) == sum[i],
                "the stored checksum is not the checksum of bytes 20 onward");
    return 0;
}
