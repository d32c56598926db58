// Our disassembler on an arbitrary container.
#include "disassembler/disassemble.h"
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> container(data, data + size);
    const std::string sentinel = "untouched";
    std::string text = sentinel;
    std::int32_t status = tpfasm::disassembleShader(container.data(), container.size(),
                                                    tpfasm::disassembleEnableDefaultValuePrints, text);
    // Only a negative status requires the text to be left alone; with zero or a positive one
    // whatever it holds is accepted.
    tpfasm::fuzz::require(status >= 0 || text == sentinel, "text touched on failure");
    return 0;
}
