// Random well-formed programs, made from the input's bytes, printed by our
// disassembler and encoded back: every line must give back the words of
// its instruction. The bytes are the generator's choices, so libFuzzer
// steers which opcodes, operands and variants are made.
#include "fuzz_support.h"
#include "support/random_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tpfasm;
    std::size_t at = 0;
    // Each choice takes the next two bytes; past the end they read as zero.
    const testing::Pick pick = [&](std::uint32_t range) {
        std::uint32_t value = 0;
        if (at < size) value = data[at];
        if (at + 1 < size) value |= std::uint32_t(data[at + 1]) << 8;
        at += 2;
        return value % range;
    };
    const unsigned instructions = size == 0 ? 1 : 1 + data[size - 1] % 32;
    const testing::RandomProgram program = testing::makeRandomProgram(pick, instructions);
    if (const auto mismatch = testing::firstRoundTripMismatch(program)) {
        std::fprintf(stderr, "line does not encode back to its instruction: %s\n", mismatch->c_str());
        std::abort();
    }
    return 0;
}
