#include "check/format_float.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "assembler/parse_immediate.h"
#include "check/file_context.h"
#include "check/float_debug_log.h"
#include "check/number_format.h"

namespace tpfasm {

namespace {

// The decimal exponent written after the "E" of a scientific text; the
// words of infinities and not-a-number values carry E+000.
int exponentOf(const std::string& scientific) {
    const auto e = scientific.find('E');
    if (e == std::string::npos) return 0;
    return int(std::strtol(scientific.c_str() + e + 1, nullptr, 10));
}

// Nine significant digits: fixed-point down to a decimal exponent of -6,
// "%.8f" from 0 upwards (which then shows more), scientific below.
int fixedPrecisionFor(int exponent) {
    if (exponent >= 0) return 8;
    return 8 - exponent;
}

// The word's single-precision value in double precision. Finite values
// widen exactly; a not-a-number keeps its sign and payload and becomes
// quiet, as the hardware's widening does, but here on every compiler.
double widen(std::uint32_t word) {
    if (((word >> 23) & 0xFF) != 0xFF) return double(std::bit_cast<float>(word));
    const std::uint64_t fraction = std::uint64_t(word & 0x7FFFFF) << 29;
    std::uint64_t bits = (std::uint64_t(word >> 31) << 63) | (std::uint64_t(0x7FF) << 52) | fraction;
    if (fraction != 0) bits |= std::uint64_t(1) << 51;
    return std::bit_cast<double>(bits);
}

// What formatting gives a word: the text, its scientific form with the
// exponent, and what the text reads back as.
struct Formatted {
    std::string result;
    std::string scientific;
    int exponent = 0;
    std::uint32_t readBack = 0;
};

Formatted formatted(std::uint32_t word) {
    const PrintableNumber number = printableNumber(widen(word));
    Formatted f;
    f.scientific = formatScientific(number, 9);
    f.exponent = exponentOf(f.scientific);
    f.result = f.exponent < -6 ? f.scientific : formatFixed(number, fixedPrecisionFor(f.exponent));
    f.readBack = parseImmediate(f.result);
    return f;
}

// A memo entry: the read-back word, the exponent and the text's length,
// then the text and the scientific form.
struct KeptHead {
    std::uint32_t readBack;
    std::int32_t exponent;
    std::uint32_t resultSize;
};

}  // namespace

std::string_view formatFloatLiteral(std::uint32_t word, FileContext& context) {
    const std::string_view key(reinterpret_cast<const char*>(&word), sizeof word);
    const std::uint64_t hash = ConcurrentMap::hashOf(key);
    std::optional<std::string_view> kept;
    if (context.literals) kept = context.literals->map_.find(hash, 0, key);
    if (!kept) {
        const Formatted f = formatted(word);
        const KeptHead head{f.readBack, f.exponent, std::uint32_t(f.result.size())};
        const std::string_view parts[] = {std::string_view(reinterpret_cast<const char*>(&head), sizeof head), f.result,
                                          f.scientific};
        if (context.literals) kept = context.literals->map_.insert(hash, 0, key, parts);
        if (!kept) {
            // Every misfit is recorded, the first and every later one alike.
            if (f.readBack != word) recordFloatMisfit(context.records, f.result, f.scientific, f.exponent, word, f.readBack);
            context.spareLiteral = f.result;
            return context.spareLiteral;
        }
    }
    KeptHead head;
    std::memcpy(&head, kept->data(), sizeof head);
    const std::string_view result = kept->substr(sizeof head, head.resultSize);
    if (head.readBack != word)
        recordFloatMisfit(context.records, result, kept->substr(sizeof head + head.resultSize), head.exponent, word, head.readBack);
    return result;
}

std::string formatFloatLiteral(std::uint32_t word) {
    FileContext context;
    return std::string(formatFloatLiteral(word, context));
}

}  // namespace tpfasm
