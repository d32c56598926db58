#include "check/number_format.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace tpfasm {

namespace {

using Decimal = PrintableNumber;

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

// The leading digits of n, at least 19 of them when n has that many (the
// rounding to 17 digits looks at the 18th alone), and the number of digits
// of the whole of n.
std::string leadingDigits(const BigNumber& n, int& totalDigits) {
    std::string text;
    const std::size_t top = n.size() - 1;
    const std::size_t shown = std::min<std::size_t>(n.size(), 3);
    for (std::size_t k = 0; k < shown; ++k) {
        char limb[9];
        std::uint32_t v = n[top - k];
        for (int d = 8; d >= 0; --d) {
            limb[d] = char('0' + v % 10);
            v /= 10;
        }
        int first = 0;
        if (k == 0)
            while (first < 8 && limb[first] == '0') ++first;
        text.append(limb + first, limb + 9);
    }
    totalDigits = int(text.size() + 9 * (n.size() - shown));
    return text;
}

// The decimal expansion of a finite value, exact in its leading digits. A double is m * 2^k with
// an integer m; for k < 0 that is m * 5^-k / 10^-k, so the digits are those
// of the integer m * 5^-k and only the place of the point moves.
Decimal exactDecimal(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    Decimal d;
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
    BigNumber n{std::uint32_t(m % limbBase), std::uint32_t((m / limbBase) % limbBase),
                std::uint32_t(m / limbBase / limbBase)};
    while (n.size() > 1 && n.back() == 0) n.pop_back();
    if (k >= 0) {
        for (; k >= 30; k -= 30) multiplyBy(n, 1u << 30);
        if (k > 0) multiplyBy(n, 1u << k);
        k = 0;
    } else {
        int fives = -k;
        for (; fives >= 13; fives -= 13) multiplyBy(n, 1220703125u);  // 5^13
        std::uint32_t rest = 1;
        for (; fives > 0; --fives) rest *= 5;
        multiplyBy(n, rest);
    }
    int totalDigits = 0;
    d.digits = leadingDigits(n, totalDigits);
    d.exponent = totalDigits - 1 + k;
    return d;
}

// Keeps `count` significant digits, rounding half up at the next one.
// A count of 0 or below keeps only what rounding carries into the places
// above the first digit.
void roundToDigits(Decimal& d, int count) {
    if (d.digits.empty() || count >= int(d.digits.size())) return;
    if (count < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[std::size_t(count)] >= '5';
    d.digits.resize(std::size_t(count));
    if (up) {
        int k = count - 1;
        for (; k >= 0 && d.digits[std::size_t(k)] == '9'; --k) d.digits[std::size_t(k)] = '0';
        if (k >= 0) {
            ++d.digits[std::size_t(k)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

constexpr int significantDigits = 17;

char digitAt(const Decimal& d, int place) {
    const long index = long(d.exponent) - place;
    if (index < 0 || index >= long(d.digits.size())) return '0';
    return d.digits[std::size_t(index)];
}

// The word of an infinity or a not-a-number value, with its sign, its
// point after the leading "1" and zeros up to the precision.
std::string specialText(const PrintableNumber& number, int precision) {
    const char* word = number.kind == PrintableNumber::Kind::infinity     ? "#INF"
                       : number.kind == PrintableNumber::Kind::indefinite ? "#IND"
                                                                          : "#QNAN";
    std::string text = number.negative ? "-1." : "1.";
    text += word;
    const std::size_t shown = text.size() - (number.negative ? 3 : 2);
    if (shown < std::size_t(precision)) text.append(std::size_t(precision) - shown, '0');
    return text;
}

std::string exponentText(int exponent) {
    std::string text = exponent < 0 ? "E-" : "E+";
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (digits.size() < 3) text.append(3 - digits.size(), '0');
    return text + digits;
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
    if (number.kind != PrintableNumber::Kind::finite) return specialText(number, precision) + exponentText(0);
    Decimal d = number;
    roundToDigits(d, precision + 1);
    std::string text = d.negative ? "-" : "";
    if (d.digits.empty()) d.exponent = 0;
    text += digitAt(d, d.exponent);
    if (precision > 0) text += '.';
    for (int k = 1; k <= precision; ++k) text += digitAt(d, d.exponent - k);
    return text + exponentText(d.exponent);
}

std::string formatFixed(const PrintableNumber& number, int precision) {
    if (precision < 0) precision = 0;
    if (number.kind != PrintableNumber::Kind::finite) return specialText(number, precision);
    Decimal d = number;
    // Keep the places from the first digit down to 10^-precision.
    roundToDigits(d, d.exponent + precision + 1);
    std::string text = d.negative ? "-" : "";
    if (d.digits.empty() || d.exponent < 0) {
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
