// Literal text: six-decimal floats rounded on the exact binary value
// (exact ties half-up or half-even, by release), integers in decimal or
// hex, and the per-value choice of the untyped instructions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "disassembler/format_literal.h"
#include "disassembler/release_rules.h"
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

// Exact ties (odd multiples of 1/128) under both rules, with the values
// on either side of them, which are no ties.
struct TieCase {
    std::uint32_t bits;
    const char* halfUp;
    const char* halfEven;
};

TEST(LiteralTies, HalfUpOrHalfEven) {
    const TieCase cases[] = {
        {0x3c000000, "0.007813", "0.007812"},     // 0.0078125
        {0xbc000000, "-0.007813", "-0.007812"},
        {0x4196d000, "18.851563", "18.851562"},   // 18.8515625
        {0x3f560000, "0.835938", "0.835938"},     // 0.8359375: the digit before is odd
        {0x3cc00000, "0.023438", "0.023438"},     // 0.0234375
        {0x3c200000, "0.009766", "0.009766"},     // 0.009765625: no tie
        {0x3c000001, "0.007813", "0.007813"},     // just above 0.0078125
        {0x3bffffff, "0.007812", "0.007812"},     // just below
        {0x47ffff80, "131071.000000", "131071.000000"},
        {0x46ffffc0, "32767.875000", "32767.875000"},
        {0x47800001, "65536.007813", "65536.007812"},  // in the largest binade that holds ties
        {0x80000000, "-0.000000", "-0.000000"},
    };
    for (const TieCase& c : cases) {
        for (const TieRounding ties : {TieRounding::halfUp, TieRounding::halfEven}) {
            std::string text;
            {
                TextOut out(text);
                appendLiteralValue(out, c.bits, LiteralType::floating, ties);
                appendLiteralValue(out, c.bits, LiteralType::untyped, ties);
            }
            const std::string want = ties == TieRounding::halfUp ? c.halfUp : c.halfEven;
            EXPECT_EQ(text, want + want) << std::hex << c.bits;
        }
    }
}

TEST(LiteralTies, DoublesTieLikeFloats) {
    auto text = [](double value, TieRounding ties) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        std::string s;
        TextOut out(s);
        appendDouble(out, bits, ties);
        out.finish();
        return s;
    };
    EXPECT_EQ(text(0.0078125, TieRounding::halfUp), "0.007813");
    EXPECT_EQ(text(0.0078125, TieRounding::halfEven), "0.007812");
    EXPECT_EQ(text(-18.8515625, TieRounding::halfEven), "-18.851562");
    EXPECT_EQ(text(0.0234375, TieRounding::halfEven), "0.023438");
    // A tie far from a float's range: 2^40 + 1/128.
    EXPECT_EQ(text(1099511627776.0078125, TieRounding::halfUp), "1099511627776.007813");
    EXPECT_EQ(text(1099511627776.0078125, TieRounding::halfEven), "1099511627776.007812");
    // Next to a tie, the same both ways.
    EXPECT_EQ(text(std::nextafter(0.0078125, 1.0), TieRounding::halfEven), "0.007813");
    EXPECT_EQ(text(std::nextafter(0.0078125, 0.0), TieRounding::halfUp), "0.007812");
}

TEST(ReleaseRules, TiesByCreator) {
    struct Case {
        const char* creator;
        bool named;
        TieRounding ties;
    };
    const Case cases[] = {
        {"Microsoft (R) HLSL Shader Compiler 10.1", true, TieRounding::halfEven},
        {"Microsoft (R) HLSL Shader Compiler 10.1.19041.1", true, TieRounding::halfEven},
        {"Microsoft (R) HLSL Shader Compiler 10.0.10011.16384", true, TieRounding::halfUp},
        {"Microsoft (R) HLSL Shader Compiler 10.10", true, TieRounding::halfUp},
        {"Microsoft (R) HLSL Shader Compiler 9.29.952.3111", true, TieRounding::halfUp},
        {"Microsoft (R) HLSL Shader Compiler 6.3.9600.16384", true, TieRounding::halfUp},
        {"Some other compiler 10.1", true, TieRounding::halfUp},
        {"", true, TieRounding::halfUp},
        {"", false, TieRounding::halfUp},
    };
    for (const Case& c : cases) EXPECT_EQ(tieRoundingFor(c.creator, c.named), c.ties) << c.creator;
}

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
