// encodeLine on arbitrary text: one line, or a block joined by line feeds.
#include "assembler/encode_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tpfasm::TokenList tokens = tpfasm::encodeLine(tpfasm::fuzz::asText(data, size));
    // The encoder keeps no state between lines: the same text must give
    // the same words (a difference means a read of something uninitialised
    // or left over from an earlier call).
    tpfasm::fuzz::require(tpfasm::encodeLine(tpfasm::fuzz::asText(data, size)) == tokens,
                          "encodeLine is not deterministic");
    return 0;
}
