// disassembleAndCheck walking a listing that need not agree with the
// program: the disassembler is replaced by one that hands back the text
// part of the input, so lines and tokens disagree in every way (more lines
// than instructions, blocks without end, custom data running past the
// chunk). The input holds the text and the container as for the rebuild.
#include "check/check_line.h"
#include "check/disassemble_and_check.h"
#include "fuzz_support.h"
#include "platform/shader_disassembler.h"

using tpfasm::fuzz::require;

namespace {
std::string listing;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tpfasm::platform::setDisassembler(
        [](const std::uint8_t*, std::size_t, std::uint32_t, std::string& text) -> std::int32_t {
            text = listing;
            return 0;
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tpfasm;
    fuzz::TextAndContainer input = fuzz::splitTextAndContainer(data, size);
    if (!input.present) return 0;
    listing = std::move(input.text);
    const ByteBuffer& container = input.container;

    ByteBuffer out;
    std::int32_t status = disassembleAndCheck(container, out);
    require(status == 0 || status == 1 || status < 0, "a status other than 0, 1 or negative");
    if (status == 0) require(out.empty() || out.back() == '\n', "text not ended by a line feed");
    encodingLog().clear();
    return 0;
}
