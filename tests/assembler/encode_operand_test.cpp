#include <gtest/gtest.h>

#include <string>

#include "assembler/encode_operand.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

constexpr bool dest = true;
constexpr bool source = false;

struct OperandCase {
    std::string text;
    bool isDestination;
    TokenList tokens;
};

void PrintTo(const OperandCase& c, std::ostream* os) { *os << '"' << c.text << (c.isDestination ? "\" dest" : "\" source"); }

class EncodeOperand : public ::testing::TestWithParam<OperandCase> {};

TEST_P(EncodeOperand, GivesTheOperandTokens) {
    EXPECT_EQ(encodeOperand(GetParam().text, GetParam().isDestination), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, EncodeOperand,
    ::testing::Values(
        OperandCase{"4", source, {0x00000004}}, OperandCase{"4", dest, {0x00000004}},
        OperandCase{"-1", source, {0xFFFFFFFF}}, OperandCase{"0", source, {0x00100000, 0x00000000}},
        OperandCase{"r0.xyzw", dest, {0x001000F2, 0x00000000}}, OperandCase{"v1.xyzw", source, {0x00101E46, 0x00000001}},
        OperandCase{"v1.yyyy", source, {0x00101556, 0x00000001}}, OperandCase{"v1.x", source, {0x0010100A, 0x00000001}},
        OperandCase{"r2.xyz", source, {0x00100072, 0x00000002}}, OperandCase{"r0.zx", dest, {0x00100042, 0x00000000}},
        OperandCase{"-r2.yzwx", source, {0x80100396, 0x00000041, 0x00000002}},
        OperandCase{"-|r1.y|", source, {0x8010001A, 0x000000C1, 0x00000001}},
        OperandCase{"s0", source, {0x00106000, 0x00000000}}, OperandCase{"o0", dest, {0x00102002, 0x00000000}},
        OperandCase{"cb0[4]", source, {0x00208E46, 0x00000000, 0x00000004}},
        OperandCase{"cb0[4]", dest, {0x00208E46, 0x00000000, 0x00000004}},
        OperandCase{"cb0[r0.x + 1].xyzw", source, {0x06208E46, 0x00000000, 0x00000001, 0x0010000A, 0x00000000}},
        OperandCase{"icb[r0.x + 0].xyzw", source, {0x00909E46, 0x0010000A, 0x00000000}},
        OperandCase{"icb[3].xyzw", source, {0x00109E46, 0x00000003}},
        OperandCase{"x0[r1.x + 0].xyzw", dest, {0x042030F2, 0x00000000, 0x0010000A, 0x00000001}},
        OperandCase{"vicp[0][1].xyzw", source, {0x00219E46, 0x00000000, 0x00000001}},
        OperandCase{"vicp[r0.x + 1][r1.x + 2].x",
                    source,
                    {0x06E1900A, 0x00000001, 0x0010000A, 0x00000000, 0x00000002, 0x0010000A, 0x00000001}},
        OperandCase{"l(1.0, 2.0, 3.0, 4.0)", source, {0x00004002, 0x3F800000, 0x40000000, 0x40400000, 0x40800000}},
        OperandCase{"l(0.5)", dest, {0x00004001, 0x3F000000}},
        OperandCase{"l(-1.#INF0000)", source, {0x00004001, 0xFF800000}},
        OperandCase{"null", dest, {0x0000D000}}, OperandCase{"vThreadID.xyz", dest, {0x00020072}},
        OperandCase{"vThreadIDInGroupFlattened", source, {0x00024001}},
        OperandCase{"vThreadIDInGroupFlattened.x", source, {0x0002400A}},
        OperandCase{"vGSInstanceID.x", source, {0x0002500A}},
        OperandCase{"-vThreadGroupID.x", source, {0x8002100A, 0x00000041}},
        OperandCase{"vCoverage", dest, {0x00023002}}, OperandCase{"vCoverage", source, {0x00023000}}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.text + (c.isDestination ? " dest" : "")); }));

INSTANTIATE_TEST_SUITE_P(
    Notes, EncodeOperand,
    ::testing::Values(
        // The operand's own precision is the first name of its note.
        OperandCase{"r0.xyzw {min16f}", dest, {0x801000F2, 0x00004001, 0}},
        OperandCase{"r1.xyzw {def32 as min16f}", source, {0x00100E46, 1}},
        OperandCase{"v1.xyzw {min2_8f as min16f}", source, {0x80101E46, 0x00008001, 1}},
        OperandCase{"-r2.x {min16u}", source, {0x8010000A, 0x00014041, 2}},
        OperandCase{"l(2.000000) {def32 as min16f}", source, {0x00004001, 0x40000000}},
        // Interfaces: this[], a constant buffer picked by a register, bodies.
        OperandCase{"this[1].y", source, {0x0011D01A, 1}},
        OperandCase{"cb[r1.y + 0][r1.x + 4].xyzw", source, {0x06A08E46, 0x0010001A, 1, 4, 0x0010000A, 1}},
        OperandCase{"t[r0.w + 0].xyzw", source, {0x00907E46, 0x0010003A, 0}},
        OperandCase{"fb3", source, {0x00111000, 3}}, OperandCase{"fp2[1]", source, {0x00213000, 2, 1}},
        OperandCase{"l3", source, {0x0010A000, 3}},
        // Doubles, low word first; a value in full reads back exactly.
        OperandCase{"d(1.500000l, 0.000000l)", source, {0x00005002, 0, 0x3FF80000, 0, 0}},
        OperandCase{"d(1.0000002433080226l)", source, {0x00005001, 0x41500000, 0x3FF00000}}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.text + (c.isDestination ? " dest" : "")); }));

INSTANTIATE_TEST_SUITE_P(
    Forms, EncodeOperand,
    ::testing::Values(
        // Registers by their first letter; an unknown letter is a temporary.
        OperandCase{"t3.xyzw", source, {0x00107E46, 0x00000003}}, OperandCase{"u1.xy", dest, {0x0011E032, 0x00000001}},
        OperandCase{"g0.x", dest, {0x0011F012, 0x00000000}}, OperandCase{"m0", source, {0x00110000, 0x00000000}},
        OperandCase{"q7.x", source, {0x0010000A, 0x00000007}},
        // Whole names: one component, or none, or what the place gives
        // when written without letters; four with them. The whole name
        // wins over the prefix it begins with ("o", "v").
        OperandCase{"oDepth", dest, {0x0000C001}}, OperandCase{"oMask", dest, {0x0000F001}},
        OperandCase{"oMask.x", dest, {0x0000F012}}, OperandCase{"vPrim", source, {0x0000B001}},
        OperandCase{"oStencilRef", dest, {0x00029001}}, OperandCase{"vInnerCoverage", dest, {0x0002A002}},
        OperandCase{"vInnerCoverage.x", source, {0x0002A00A}}, OperandCase{"vCycleCounter.xy", source, {0x00028032}},
        OperandCase{"oDepthGE", dest, {0x00026001}}, OperandCase{"ft2", source, {0x00112000, 2}},
        OperandCase{"-|oDepthLE|", source, {0x80027001, 0x000000C1}},
        OperandCase{"|vOutputControlPointID|", source, {0x80016001, 0x00000081}},
        OperandCase{"vForkInstanceID", source, {0x00017001}}, OperandCase{"vForkInstanceID.x", source, {0x0001700A}},
        OperandCase{"vGSInstanceID", source, {0x00025001}}, OperandCase{"vDomain.xy", source, {0x0001C032}},
        OperandCase{"rasterizer", dest, {0x0000E002}},
        // Other names that begin with "v" are input registers.
        OperandCase{"vJoinInstanceID.x", source, {0x0001800A}}, OperandCase{"vJoin.x", source, {0x0010100A, 0}},
        // Constant buffers in both spellings; no other case variant.
        OperandCase{"CB0[4].xyzw", source, {0x00208E46, 0x00000000, 0x00000004}},
        OperandCase{"Cb0[4].x", source, {0x0010000A, 0x00000000}},
        OperandCase{"cb1[r1.x + 4].xyxx", source, {0x06208046, 0x00000001, 0x00000004, 0x0010000A, 0x00000001}},
        OperandCase{"x1[2].x", dest, {0x00203012, 0x00000001, 0x00000002}},
        OperandCase{"o0.xyzw", dest, {0x001020F2, 0x00000000}},
        // Hull-shader inputs, outputs and patch constants.
        OperandCase{"vocp[1][2].xy", source, {0x0021A032, 0x00000001, 0x00000002}},
        OperandCase{"vpc3.xyzw", source, {0x0011BE46, 0x00000003}},
        OperandCase{"vicp", source, {0x00101000, 0x00000000}},
        OperandCase{"v[0][0].wwww", source, {0x00201FF6, 0x00000000, 0x00000000}},
        OperandCase{"v[r0.x + 0][1].xy", dest, {0x00A01032, 0x0010000A, 0x00000000, 0x00000001}},
        OperandCase{"vicp[r0.x + 2][r1.y + 0].xyzw",
                    source,
                    {0x04E19E46, 0x00000002, 0x0010000A, 0x00000000, 0x0010001A, 0x00000001}},
        // Masks take the letters in order only; swizzles of other lengths are masks.
        OperandCase{"r0.yw", dest, {0x001000A2, 0x00000000}}, OperandCase{"r0.xyzw", source, {0x00100E46, 0x00000000}},
        OperandCase{"r0.xyzwx", source, {0x001000F2, 0x00000000}}, OperandCase{"r0.q", source, {0x0010000A, 0x00000000}},
        OperandCase{"r0.abcd", source, {0x00100006, 0x00000000}},
        // Literals: one value, or four with or without blanks; modifiers apply.
        OperandCase{"l(0,0,0.500000,1.000000)", source, {0x00004002, 0, 0, 0x3F000000, 0x3F800000}},
        OperandCase{"l(0x0000ffff)", source, {0x00004001, 0x0000FFFF}},
        OperandCase{"-l(1.0)", source, {0x80004001, 0x00000041, 0x3F800000}},
        // Two or five values are no form the listings print: missing values
        // read as empty texts, a fifth runs into the fourth.
        OperandCase{"l(1,2)", source, {0x00004002, 1, 2, 0, 0}},
        OperandCase{"l(1, 2, 3, 4, 5)", source, {0x00004002, 1, 2, 3, 4}}),
    tpfasm::testing::namedBy([](const auto& c) { return c.text + (c.isDestination ? " dest" : ""); }));

TEST(ApplyComponentSelection, SetsModeAndComponents) {
    std::uint32_t token = 0x00100002;
    applyComponentSelection("w", token, false);
    EXPECT_EQ(token, 0x0010003Au);
    token = 0x00100002;
    applyComponentSelection("", token, false);
    EXPECT_EQ(token, 0x00100000u);
    token = 0x00100002;
    applyComponentSelection("", token, true);
    EXPECT_EQ(token, 0x00100002u);
    token = 0x00100002;
    applyComponentSelection("wzyx", token, false);
    EXPECT_EQ(token, 0x001001B6u);
}

}  // namespace
}  // namespace tpfasm
