#include "check/format_float.h"

#include <bit>
#include <cstdlib>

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

}  // namespace

std::string formatFloatLiteral(std::uint32_t word) {
    const PrintableNumber number = printableNumber(widen(word));
    const std::string scientific = formatScientific(number, 9);
    const int e = exponentOf(scientific);
    const std::string result = e < -6 ? scientific : formatFixed(number, fixedPrecisionFor(e));
    const std::uint32_t readBack = parseImmediate(result);
    if (readBack != word) recordFloatMisfit(result, scientific, e, word, readBack);
    return result;
}

}  // namespace tpfasm
