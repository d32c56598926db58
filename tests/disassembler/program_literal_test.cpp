// Literal text: six-decimal floats rounded half-up on the exact binary
// value, integers in decimal or hex, and the per-value choice of the
// untyped instructions.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "disassembler/format_literal.h"
#include "support/case_names.h"

namespace tpfasm::disasm {
namespace {

struct LiteralCase {
    std::uint32_t bits;
    LiteralType type;
    const char* text;
};

class LiteralText : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralText, PrintsAsTheListingDoes) {
    std::string text;
    {
        TextOut out(text);
        appendLiteralValue(out, GetParam().bits, GetParam().type);
    }
    EXPECT_EQ(text, GetParam().text);
}

constexpr LiteralType F = LiteralType::floating;
constexpr LiteralType I = LiteralType::integer;
constexpr LiteralType U = LiteralType::untyped;

INSTANTIATE_TEST_SUITE_P(
    Values, LiteralText,
    ::testing::Values(
        LiteralCase{0x3f800000, F, "1.000000"},
        LiteralCase{0x00000000, F, "0.000000"},
        // Exact ties round up, where C's %f rounds to even: 0.0078125.
        LiteralCase{0x3c000000, F, "0.007813"},
        LiteralCase{0x4196d000, F, "18.851563"},
        LiteralCase{0x38000000, F, "0.000031"},
        LiteralCase{0x3e2aaaab, F, "0.166667"},
        // The sign stays on negative zero and on values that round to zero.
        LiteralCase{0x80000000, F, "-0.000000"},
        LiteralCase{0xb3d6bf95, F, "-0.000000"},
        LiteralCase{0x00000001, F, "0.000000"},
        // Huge values print every digit of the exact value.
        LiteralCase{0x7f7fffff, F, "340282346638528859811704183484516925440.000000"},
        LiteralCase{0x5e800000, F, "4611686018427387904.000000"},
        // Infinity and NaN have no float text: their bits show.
        LiteralCase{0x7f800000, F, "0x7f800000"},
        LiteralCase{0xffc00000, F, "0xffc00000"},
        LiteralCase{0, I, "0"},
        LiteralCase{8192, I, "8192"},
        LiteralCase{9999, I, "9999"},
        LiteralCase{10000, I, "0x00002710"},
        LiteralCase{0x0000ffff, I, "0x0000ffff"},
        LiteralCase{0xffffffff, I, "-1"},
        LiteralCase{std::uint32_t(-9999), I, "-9999"},
        LiteralCase{0xffff8001, I, "0xffff8001"},
        // Untyped: a normal exponent (or -0.0) is a float, the rest integers.
        LiteralCase{0x3f000000, U, "0.500000"},
        LiteralCase{0x00000000, U, "0"},
        LiteralCase{0x80000000, U, "-0.000000"},
        LiteralCase{0x00000001, U, "1"},
        LiteralCase{0x007fffff, U, "0x007fffff"},
        LiteralCase{0x7fc00000, U, "0x7fc00000"},
        LiteralCase{0xffffffff, U, "-1"}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.text); }));

TEST(DoubleText, ExactDigitsAtBothEnds) {
    auto text = [](double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        std::string s;
        TextOut out(s);
        appendDouble(out, bits);
        out.finish();
        return s;
    };
    EXPECT_EQ(text(1.0), "1.000000");
    EXPECT_EQ(text(-2.5), "-2.500000");
    EXPECT_EQ(text(0.0000005), "0.000000");  // just below the tie in binary
    EXPECT_EQ(text(1e-300), "0.000000");
    EXPECT_EQ(text(9.5367431640625e-07), "0.000001");  // 2^-20
    EXPECT_EQ(text(123456789012.345678), "123456789012.345673");
    EXPECT_EQ(text(4503599627370495.5), "4503599627370495.500000");
    EXPECT_EQ(text(1.7976931348623157e308),
              "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895586327668781"
              "7154045895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586"
              "8508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184"
              "124858368.000000");
}

}  // namespace
}  // namespace tpfasm::disasm
