#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/parse_immediate.h"
#include "assembler/text_integer.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

struct ImmediateCase {
    const char* text;
    std::uint32_t bits;
};

class ParseImmediate : public ::testing::TestWithParam<ImmediateCase> {};

TEST_P(ParseImmediate, GivesTheWordOfTheText) {
    EXPECT_EQ(parseImmediate(GetParam().text), GetParam().bits) << "text: \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParseImmediate,
    ::testing::Values(
        // The four non-finite spellings, and one that is not among them.
        ImmediateCase{"-1.#IND0000", 0xFFC00000u}, ImmediateCase{"1.#INF0000", 0x7F800000u},
        ImmediateCase{"-1.#INF0000", 0xFF800000u}, ImmediateCase{"-1.#QNAN000", 0xFFC10000u},
        ImmediateCase{"1.#QNAN000", 0x3F800000u},
        // Bit patterns: lower-case "0x" only, digits in either case.
        ImmediateCase{"0x3f800000", 0x3F800000u}, ImmediateCase{"0xFFFFFFFF", 0xFFFFFFFFu},
        ImmediateCase{"0X3F800000", 0x00000000u}, ImmediateCase{"0x1.5", 0x00000001u},
        ImmediateCase{"0x", 0x00000000u}, ImmediateCase{"0x123456789", 0xFFFFFFFFu},
        // Decimal fractions: rounded once to the nearest float.
        ImmediateCase{"1.000000", 0x3F800000u}, ImmediateCase{"-0.000000", 0x80000000u},
        ImmediateCase{"0.1", 0x3DCCCCCDu}, ImmediateCase{"1.5E+003", 0x44BB8000u},
        ImmediateCase{"3.402823466E+038", 0x7F7FFFFFu}, ImmediateCase{"1.401298464E-045", 0x00000001u},
        ImmediateCase{"0.000977", 0x3A800EAEu}, ImmediateCase{"0.333333343", 0x3EAAAAABu},
        ImmediateCase{"  -2.5", 0xC0200000u}, ImmediateCase{"+.5", 0x3F000000u},
        ImmediateCase{"3.5e999", 0x7F800000u}, ImmediateCase{"-3.5e999", 0xFF800000u},
        ImmediateCase{"1.0e-999", 0x00000000u}, ImmediateCase{"-1.0e-999", 0x80000000u},
        ImmediateCase{"340282356779733661637539395458142568448.0", 0x7F800000u},  // FLT_MAX + half ulp: ties to inf
        // One below the tie is FLT_MAX, though the nearest double to it is
        // the tie itself; so are the shortest texts just below it.
        ImmediateCase{"340282356779733661637539395458142568447.0", 0x7F7FFFFFu},
        ImmediateCase{"3.4028235677973366e38", 0x7F7FFFFFu},
        // Just above a halfway point, by less than a double can tell.
        ImmediateCase{"1.0000000596046447753906251", 0x3F800001u},
        ImmediateCase{"0.50000002980232238769531251", 0x3F000001u},
        ImmediateCase{"1.000000059604644775390625", 0x3F800000u},  // the halfway point: to even
        ImmediateCase{"1.0000000596046447753906249999999999", 0x3F800000u},
        ImmediateCase{"340282356779733600000000000000000000000.0", 0x7F7FFFFFu},
        ImmediateCase{"1.5)", 0x3FC00000u}, ImmediateCase{".", 0x00000000u}, ImmediateCase{"inf.", 0x00000000u},
        ImmediateCase{"nan.0", 0x00000000u},
        // Integers: saturating, an exponent without a point is not read.
        ImmediateCase{"1", 0x00000001u}, ImmediateCase{"-1", 0xFFFFFFFFu},
        ImmediateCase{"4294967295", 0x7FFFFFFFu}, ImmediateCase{"-99999999999", 0x80000000u},
        ImmediateCase{"1e5", 0x00000001u}, ImmediateCase{"", 0x00000000u}, ImmediateCase{"abc", 0x00000000u}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.text); }));

TEST(ParseImmediate, ReadsOnlyTheTextItIsGiven) {
    // A view into a longer text stops where the view does.
    const std::string text = "1.5, 2.0";
    EXPECT_EQ(parseImmediateText(std::string_view(text).substr(0, 1)), 1u);
    EXPECT_EQ(parseImmediateText(std::string_view(text).substr(5, 3)), 0x40000000u);
}

// The exact decimal expansion of a finite, non-negative double, with a
// point and at least one digit after it: mantissa * 2^e is written as the
// digits of mantissa * 5^-e with -e of them after the point (e < 0), or of
// mantissa * 2^e (e >= 0). Digits are kept in base 10^9, least first.
std::string exactDecimal(double value) {
    int e = 0;
    const double fraction = std::frexp(value, &e);
    std::uint64_t mantissa = std::uint64_t(std::ldexp(fraction, 53));
    e -= 53;
    std::vector<std::uint32_t> limbs;
    for (; mantissa != 0; mantissa /= 1000000000u) limbs.push_back(std::uint32_t(mantissa % 1000000000u));
    const auto multiply = [&](std::uint32_t by) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t x = std::uint64_t(limb) * by + carry;
            limb = std::uint32_t(x % 1000000000u);
            carry = x / 1000000000u;
        }
        if (carry != 0) limbs.push_back(std::uint32_t(carry));
    };
    for (int k = 0; k < std::abs(e); ++k) multiply(e < 0 ? 5 : 2);
    std::string digits = limbs.empty() ? "0" : std::to_string(limbs.back());
    for (std::size_t k = limbs.size() - 1; k-- > 0;) {
        const std::string part = std::to_string(limbs[k]);
        digits += std::string(9 - part.size(), '0') + part;
    }
    const std::size_t after = e < 0 ? std::size_t(-e) : 0;
    if (digits.size() <= after) digits.insert(0, after - digits.size() + 1, '0');
    digits.insert(digits.size() - after, ".");
    if (after == 0) digits += '0';
    return digits;
}

// The decimal text 10^-60 below an exact decimal expansion.
std::string justBelow(std::string exact) {
    exact += std::string(60, '0');
    for (std::size_t k = exact.size(); k-- > 0;) {
        if (exact[k] == '.') continue;
        if (exact[k] != '0') {
            --exact[k];
            break;
        }
        exact[k] = '9';
    }
    return exact;
}

// Every halfway point between two neighbouring floats, over the whole
// range (subnormals, the largest binade, the edge to infinity) read
// exactly, a hair above and a hair below: the tie goes to the even word,
// the others to their side, as rounding the decimal value once gives.
TEST(ParseImmediate, HalfwayPointsAndTheirNeighboursRoundOnce) {
    for (std::uint64_t w = 0; w < 0x7F800000u; w += 0x3FF1) {
        const auto low = std::uint32_t(w);
        const double halfway =
            (double(std::bit_cast<float>(low)) + double(std::bit_cast<float>(low + 1))) / 2;  // exact in a double
        const std::string exact = exactDecimal(halfway);
        const std::uint32_t even = (low & 1) == 0 ? low : low + 1;
        EXPECT_EQ(parseImmediate(exact), even) << exact;
        EXPECT_EQ(parseImmediate(exact + "0000000000000000000000000001"), low + 1) << exact;
        EXPECT_EQ(parseImmediate(justBelow(exact)), low) << exact;
        EXPECT_EQ(parseImmediate("-" + exact), even | 0x80000000u) << exact;
    }
}

// Doubles, d(...): the nearest double, ties to even, infinities past the
// range.
TEST(ParseImmediate, DoubleTextsRoundOnceToTheNearestDouble) {
    const double one = 1.0, next = std::nextafter(1.0, 2.0);
    // The halfway point between 1 and the next double, and a hair above it.
    EXPECT_EQ(parseDoubleText("1.00000000000000011102230246251565404236316680908203125"), one);
    EXPECT_EQ(parseDoubleText("1.000000000000000111022302462515654042363166809082031251"), next);
    EXPECT_EQ(parseDoubleText(" -1.5l"), -1.5);
    EXPECT_EQ(parseDoubleText("+2.0"), 2.0);
    EXPECT_EQ(parseDoubleText("1e400"), HUGE_VAL);
    EXPECT_EQ(parseDoubleText("-1e400"), -HUGE_VAL);
    EXPECT_EQ(parseDoubleText("1e-400"), 0.0);
    EXPECT_EQ(parseDoubleText("nan"), 0.0);
    EXPECT_EQ(parseDoubleText(""), 0.0);
}

struct IntegerCase {
    const char* text;
    std::uint32_t value;
};

class LeadingInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(LeadingInteger, ReadsSignAndDigitsAndSaturates) {
    EXPECT_EQ(leadingInteger(GetParam().text), GetParam().value) << "text: \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LeadingInteger,
    ::testing::Values(IntegerCase{"42", 42u}, IntegerCase{" \t-7x", 0xFFFFFFF9u}, IntegerCase{"+3]", 3u},
                      IntegerCase{"", 0u}, IntegerCase{"-", 0u}, IntegerCase{"x1", 0u},
                      IntegerCase{"2147483647", 0x7FFFFFFFu}, IntegerCase{"2147483648", 0x7FFFFFFFu},
                      IntegerCase{"-2147483648", 0x80000000u}, IntegerCase{"-2147483649", 0x80000000u},
                      IntegerCase{"000000000000000000000000000000012", 12u},
                      IntegerCase{"99999999999999999999999999999999999", 0x7FFFFFFFu}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.text); }));

}  // namespace
}  // namespace tpfasm
