#include "check/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <vector>

namespace tpfasm {

namespace {

// Little-endian limbs of base 10^9: every product of a limb and a factor
// below 2^31 fits in 64 bits.
using BigNumber = std::vector<std::uint32_t>;
constexpr std::uint64_t limbBase = 1000000000u;

void multiplyBy(BigNumber& n, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : n) {
        std::uint64_t product = std::uint64_t(limb) * factor + carry;
        limb = std::uint32_t(product % limbBase);
        carry = product / limbBase;
    }
    while (carry != 0) {
        n.push_back(std::uint32_t(carry % limbBase));
        carry /= limbBase;
    }
}

// The powers of 5 and 2 that scale every single-precision value (5^149 for
// the smallest, 2^104 for the largest), made once; other values build
// their power factor by factor.
constexpr int tabledPowers = 150;

std::vector<BigNumber> powersOf(std::uint32_t base) {
    std::vector<BigNumber> table{BigNumber{1}};
    while (table.size() < tabledPowers) {
        table.push_back(table.back());
        multiplyBy(table.back(), base);
    }
    return table;
}

// m * base^exponent.
BigNumber scaled(std::uint64_t m, std::uint32_t base, int exponent) {
    static const std::vector<BigNumber> fives = powersOf(5), twos = powersOf(2);
    if (m < (std::uint64_t(1) << 31) && exponent < tabledPowers) {
        BigNumber n = (base == 5 ? fives : twos)[std::size_t(exponent)];
        multiplyBy(n, std::uint32_t(m));
        return n;
    }
    BigNumber n{std::uint32_t(m % limbBase), std::uint32_t((m / limbBase) % limbBase),
                std::uint32_t(m / limbBase / limbBase)};
    while (n.size() > 1 && n.back() == 0) n.pop_back();
    // The largest powers whose products with a limb fit in 64 bits.
    const std::uint32_t step = base == 5 ? 1220703125u : 1u << 30;
    const int stepExponent = base == 5 ? 13 : 30;
    for (; exponent >= stepExponent; exponent -= stepExponent) multiplyBy(n, step);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= base;
    multiplyBy(n, rest);
    return n;
}

// The leading digits of n, at least 19 of them when n has that many (the
// rounding to 17 digits looks at the 18th alone), with the place of the
// first one.
void putLeadingDigits(const BigNumber& n, int k, PrintableNumber& d) {
    const std::size_t top = n.size() - 1;
    const std::size_t shown = std::min<std::size_t>(n.size(), 3);
    int count = 0;
    for (std::size_t j = 0; j < shown; ++j) {
        char limb[9];
        std::uint32_t v = n[top - j];
        for (int i = 8; i >= 0; --i) {
            limb[i] = char('0' + v % 10);
            v /= 10;
        }
        int first = 0;
        if (j == 0)
            while (first < 8 && limb[first] == '0') ++first;
        for (int i = first; i < 9; ++i) d.digits[std::size_t(count++)] = limb[i];
    }
    d.digitCount = count;
    d.exponent = count + 9 * int(n.size() - shown) - 1 + k;
}

// The decimal expansion of a finite value, exact in its leading digits. A
// double is m * 2^k with an integer m; for k < 0 that is m * 5^-k / 10^-k,
// so the digits are those of the integer m * 5^-k and only the place of
// the point moves.
PrintableNumber exactDecimal(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    PrintableNumber d;
    d.negative = (bits >> 63) != 0;
    const int biased = int((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int k;
    if (biased == 0) {
        k = -1074;
    } else {
        m |= std::uint64_t(1) << 52;
        k = biased - 1075;
    }
    if (m == 0) return d;
    while ((m & 1) == 0) {
        m >>= 1;
        ++k;
    }
    if (k >= 0) putLeadingDigits(scaled(m, 2, k), 0, d);
    else putLeadingDigits(scaled(m, 5, -k), k, d);
    return d;
}

// Keeps `count` significant digits, rounding half up at the next one.
// A count of 0 or below keeps only what rounding carries into the places
// above the first digit.
void roundToDigits(PrintableNumber& d, int count) {
    if (count >= d.digitCount) return;
    if (count < 0) {
        d.digitCount = 0;
        return;
    }
    const bool up = d.digits[std::size_t(count)] >= '5';
    d.digitCount = count;
    if (up) {
        int k = count - 1;
        for (; k >= 0 && d.digits[std::size_t(k)] == '9'; --k) d.digits[std::size_t(k)] = '0';
        if (k >= 0) {
            ++d.digits[std::size_t(k)];
        } else {
            // All nines: a one at the next place up, and the zeros below
            // it need not be kept.
            d.digits[0] = '1';
            d.digitCount = 1;
            ++d.exponent;
        }
    }
    while (d.digitCount > 0 && d.digits[std::size_t(d.digitCount - 1)] == '0') --d.digitCount;
}

constexpr int significantDigits = 17;

char digitAt(const PrintableNumber& d, int place) {
    const long index = long(d.exponent) - place;
    if (index < 0 || index >= d.digitCount) return '0';
    return d.digits[std::size_t(index)];
}

// The word of an infinity or a not-a-number value, with its sign, its
// point after the leading "1" and zeros up to the precision.
void appendSpecial(std::string& text, const PrintableNumber& number, int precision) {
    const char* word = number.kind == PrintableNumber::Kind::infinity     ? "#INF"
                       : number.kind == PrintableNumber::Kind::indefinite ? "#IND"
                                                                          : "#QNAN";
    text += number.negative ? "-1." : "1.";
    const std::size_t start = text.size();
    text += word;
    const std::size_t shown = text.size() - start;
    if (shown < std::size_t(precision)) text.append(std::size_t(precision) - shown, '0');
}

// An upper-case E, the sign, and at least three digits.
void appendExponent(std::string& text, int exponent) {
    text += exponent < 0 ? "E-" : "E+";
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, exponent < 0 ? -exponent : exponent).ptr;
    const std::size_t n = std::size_t(end - digits);
    if (n < 3) text.append(3 - n, '0');
    text.append(digits, n);
}

}  // namespace

PrintableNumber printableNumber(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (((bits >> 52) & 0x7FF) != 0x7FF) {
        PrintableNumber number = exactDecimal(value);
        roundToDigits(number, significantDigits);
        return number;
    }
    // The negative not-a-number with only the top fraction bit set is the
    // "indefinite" value; every other one prints as a quiet not-a-number.
    PrintableNumber number;
    number.negative = (bits >> 63) != 0;
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    if (fraction == 0) number.kind = PrintableNumber::Kind::infinity;
    else if (number.negative && fraction == (std::uint64_t(1) << 51)) number.kind = PrintableNumber::Kind::indefinite;
    else number.kind = PrintableNumber::Kind::quietNan;
    return number;
}

std::string formatScientific(const PrintableNumber& number, int precision) {
    if (precision < 0) precision = 0;
    std::string text;
    text.reserve(std::size_t(precision) + 12);
    if (number.kind != PrintableNumber::Kind::finite) {
        appendSpecial(text, number, precision);
        appendExponent(text, 0);
        return text;
    }
    PrintableNumber d = number;
    roundToDigits(d, precision + 1);
    if (d.negative) text += '-';
    if (d.digitCount == 0) d.exponent = 0;
    text += digitAt(d, d.exponent);
    if (precision > 0) text += '.';
    for (int k = 1; k <= precision; ++k) text += digitAt(d, d.exponent - k);
    appendExponent(text, d.exponent);
    return text;
}

std::string formatFixed(const PrintableNumber& number, int precision) {
    if (precision < 0) precision = 0;
    std::string text;
    if (number.kind != PrintableNumber::Kind::finite) {
        appendSpecial(text, number, precision);
        return text;
    }
    PrintableNumber d = number;
    // Keep the places from the first digit down to 10^-precision.
    roundToDigits(d, d.exponent + precision + 1);
    text.reserve(std::size_t(precision) + std::size_t(d.exponent > 0 ? d.exponent : 0) + 4);
    if (d.negative) text += '-';
    if (d.digitCount == 0 || d.exponent < 0) {
        text += '0';
    } else {
        for (int place = d.exponent; place >= 0; --place) text += digitAt(d, place);
    }
    if (precision > 0) text += '.';
    for (int place = -1; place >= -precision; --place) text += digitAt(d, place);
    return text;
}

std::string formatScientific(double value, int precision) {
    return formatScientific(printableNumber(value), precision);
}

std::string formatFixed(double value, int precision) { return formatFixed(printableNumber(value), precision); }

}  // namespace tpfasm
