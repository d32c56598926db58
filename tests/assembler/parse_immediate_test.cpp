#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
        // Decimal fractions: nearest double, then nearest float.
        ImmediateCase{"1.000000", 0x3F800000u}, ImmediateCase{"-0.000000", 0x80000000u},
        ImmediateCase{"0.1", 0x3DCCCCCDu}, ImmediateCase{"1.5E+003", 0x44BB8000u},
        ImmediateCase{"3.402823466E+038", 0x7F7FFFFFu}, ImmediateCase{"1.401298464E-045", 0x00000001u},
        ImmediateCase{"0.000977", 0x3A800EAEu}, ImmediateCase{"0.333333343", 0x3EAAAAABu},
        ImmediateCase{"  -2.5", 0xC0200000u}, ImmediateCase{"+.5", 0x3F000000u},
        ImmediateCase{"3.5e999", 0x7F800000u}, ImmediateCase{"-3.5e999", 0xFF800000u},
        ImmediateCase{"1.0e-999", 0x00000000u}, ImmediateCase{"-1.0e-999", 0x80000000u},
        ImmediateCase{"340282356779733661637539395458142568448.0", 0x7F800000u},  // FLT_MAX + half ulp: ties to inf
        // One below the tie still reads as the tie once it is a double.
        ImmediateCase{"340282356779733661637539395458142568447.0", 0x7F800000u},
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
