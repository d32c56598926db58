/*
 * Checks two functions that work on the text of an assembly line: one cuts the line into its name,
 * parenthesised groups and operands, the other packs a group of texel offsets into a token. Each
 * has a table of cases and one test body comparing the result with the expected value, so a new
 * rule is covered by adding a row. The tables share no state, but the second takes groups in the
 * form the first cuts out, such as "(-1,-1,0)".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/split_assembly_line.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

struct SplitCase {
    std::string line;
    // The name comes first and keeps its place even when empty: "(a) b" gives "", "(a)", "b", and
    // a line of blanks gives one empty piece, not an empty list.
    LinePieces pieces;
};

class SplitAssemblyLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitAssemblyLine, DividesTheLine) { EXPECT_EQ(splitAssemblyLine(GetParam().line), GetParam().pieces); }

// A blank ends a piece except inside parentheses or around a joining "+", so "l(1.000000, 0, 0,
// 1.000000)" stays whole while "|" stands alone. A tab does not split: "mov\tr0.x" is one piece. A
// group ends at the first ")", hence "((a)" and "b)".
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitAssemblyLine,
    ::testing::Values(
        SplitCase{"add r0.xyzw, r1.xyzw, r2.xyzw", {"add", "r0.xyzw", "r1.xyzw", "r2.xyzw"}},
        SplitCase{"mov r0.xyzw, cb0[r1.x + 3].xyzw", {"mov", "r0.xyzw", "cb0[r1.x + 3].xyzw"}},
        SplitCase{"mov r0.xyzw, l(1.000000, 0, 0, 1.000000)", {"mov", "r0.xyzw", "l(1.000000, 0, 0, 1.000000)"}},
        SplitCase{"sample_indexable(texture2d)(float,float,float,float) r0.xyzw, r1.xyxx, t0.xyzw, s0",
                  {"sample_indexable", "(texture2d)", "(float,float,float,float)", "r0.xyzw", "r1.xyxx", "t0.xyzw",
                   "s0"}},
        SplitCase{"dcl_resource_texture2dms(4) (float,float,float,float) t0",
                  {"dcl_resource_texture2dms", "(4)", "(float,float,float,float)", "t0"}},
        SplitCase{"dcl_globalFlags refactoringAllowed | enableDoublePrecisionFloatOps",
                  {"dcl_globalFlags", "refactoringAllowed", "|", "enableDoublePrecisionFloatOps"}},
        // Leading blanks go, trailing blanks make no piece.
        SplitCase{"    ret   ", {"ret"}},
        SplitCase{"sample_aoffimmi(-1,-1,0) r0.xyzw, v1.xyxx",
                  {"sample_aoffimmi", "(-1,-1,0)", "r0.xyzw", "v1.xyxx"}},
        SplitCase{"ld_structured_indexable(structured_buffer, stride=4)(mixed,mixed,mixed,mixed) r0.x",
                  {"ld_structured_indexable", "(structured_buffer, stride=4)", "(mixed,mixed,mixed,mixed)", "r0.x"}},
        // Two relative indices stay in their operand; a third starts a new piece.
        SplitCase{"mov r0, vicp[r0.x + 1][r1.x + 2].x, r2", {"mov", "r0", "vicp[r0.x + 1][r1.x + 2].x", "r2"}},
        SplitCase{"mov a + 1 + 2 + 3", {"mov", "a + 1 + 2", "+", "3"}},
        SplitCase{"mov r0.x, l(1.0), r1.x", {"mov", "r0.x", "l(1.0)", "r1.x"}},
        SplitCase{"mov\tr0.x r1", {"mov\tr0.x", "r1"}},
        // One trailing comma is dropped, a second stays.
        SplitCase{"mov r0,, r1", {"mov", "r0,", "r1"}},
        // A group may follow a group or text directly; groups do not nest.
        SplitCase{"x (a)(b)c", {"x", "(a)", "(b)", "c"}},
        SplitCase{"x ((a) b)", {"x", "((a)", "b)"}},
        // An unmatched "(" takes the rest of the line.
        SplitCase{"mov r0, l(1.0, 2.0", {"mov", "r0", "l(1.0, 2.0"}},
        SplitCase{"", {""}}, SplitCase{"     ", {""}}, SplitCase{"(a) b", {"", "(a)", "b"}}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.line); }));

struct OffsetCase {
    const char* group;
    // Bits that must survive the packing: "(0,0,0)" on 0x80000001 gives 0x80000001 back.
    std::uint32_t base;
    // The offsets sit in two's complement at bits 9, 13 and 17. For "(-1,2,-8)" that is 0xF << 9 =
    // 0x1E00, 2 << 13 = 0x4000 and 8 << 17 = 0x100000, which with base 1 make 0x00105E01.
    std::uint32_t token;
};

class ParseTexelOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ParseTexelOffsets, PacksThreeFourBitOffsets) {
    EXPECT_EQ(parseTexelOffsets(GetParam().group, GetParam().base), GetParam().token) << GetParam().group;
}

// Text without a number leaves the base unchanged, as "(" and "" show.
INSTANTIATE_TEST_SUITE_P(Groups, ParseTexelOffsets,
                         ::testing::Values(OffsetCase{"(-1,2,-8)", 0x00000001u, 0x00105E01u},
                                           OffsetCase{"(0,0,0)", 0x80000001u, 0x80000001u},
                                           OffsetCase{"(1,1,0)", 0x80000001u, 0x80002201u},
                                           // No comma: all three alike; one comma: w as v.
                                           OffsetCase{"(3)", 0x00000001u, 0x00066601u},
                                           OffsetCase{"(1,2)", 0x00000001u, 0x00044201u},
                                           OffsetCase{"(", 0x00000001u, 0x00000001u},
                                           OffsetCase{"", 0x00000001u, 0x00000001u}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.group); }));

}  // namespace
}  // namespace tpfasm
