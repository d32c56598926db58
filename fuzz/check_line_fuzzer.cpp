// checkAndRepairLine on an arbitrary line and reference tokens near the
// ones the line encodes to, so that the literal walk meets markers whose
// values are missing, extra or different. Input: one operation byte, one
// count byte, one 32-bit word, then the line.
#include "assembler/encode_line.h"
#include "check/check_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tpfasm;
    if (size < 6) return 0;
    std::uint8_t operation = data[0];
    std::size_t count = data[1];
    std::uint32_t word = fuzz::wordAt(data, size, 2);
    std::string line = fuzz::asText(data + 6, size - 6);

    TokenList reference = encodeLine(line);
    switch (operation & 3) {
        case 0: break;
        case 1: reference.resize(reference.size() > count ? reference.size() - count : 0); break;
        case 2: reference.insert(reference.end(), count % 8, word); break;
        case 3: if (!reference.empty()) reference[count % reference.size()] ^= word; break;
    }
    if (operation & 4) reference.push_back(1);  // an extension token the encoder does not write
    (void)checkAndRepairLine(line, reference);
    encodingLog().clear();
    return 0;
}
