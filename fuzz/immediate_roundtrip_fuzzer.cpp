// The float literal formatter and the immediate parser together: the text
// made for a word must read back to that word for every finite value and
// for the four words that have special texts. The whole input is also
// parsed as a literal text of its own.
#include <bit>
#include <cmath>
#include <cstring>

#include "assembler/parse_immediate.h"
#include "check/format_float.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tpfasm;
    std::uint32_t word = fuzz::wordAt(data, size, 0);
    float value = std::bit_cast<float>(word);
    bool special = word == 0x7F800000u || word == 0xFF800000u || word == 0xFFC00000u ||
                   word == 0xFFC10000u;
    if (std::isfinite(value) || special) {
        std::string text = formatFloatLiteral(word);
        if (parseImmediate(text) != word) {
            std::fprintf(stderr, "word %08X formats as \"%s\", which reads back as %08X\n", word,
                         text.c_str(), parseImmediate(text));
            std::abort();
        }
    } else {
        // Other not-a-number words are misfits by design: their text only
        // has to come back without a crash.
        (void)formatFloatLiteral(word);
    }
    (void)parseImmediate(fuzz::asText(data, size));
    return 0;
}
