#include "check/format_float.h"

#include <bit>
#include <cstdlib>
#include <unordered_map>

#include "assembler/parse_immediate.h"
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

// What formatting a word gives, kept because a run repairs the same values
// in thousands of lines: the texts depend on the word alone.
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

// A run meets far fewer distinct values than this; past it the kept ones
// are dropped.
constexpr std::size_t keptWordLimit = 1 << 18;

}  // namespace

const std::string& formatFloatLiteral(std::uint32_t word) {
    thread_local std::unordered_map<std::uint32_t, Formatted> kept;
    auto found = kept.find(word);
    if (found == kept.end()) {
        if (kept.size() >= keptWordLimit) kept.clear();
        found = kept.emplace(word, formatted(word)).first;
    }
    const Formatted& f = found->second;
    // Every misfit is recorded, the first and every later one alike.
    if (f.readBack != word) recordFloatMisfit(f.result, f.scientific, f.exponent, word, f.readBack);
    return f.result;
}

}  // namespace tpfasm
