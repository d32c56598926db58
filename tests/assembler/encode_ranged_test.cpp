// Shader model 5.1 lines encode to the tokens they were printed from: the
// hand-made ranged instructions whose printing the disassembler tests
// check, read back here (the corpus holds only bounded ranges in space 0
// with fixed indices).
#include <gtest/gtest.h>

#include "assembler/encode_line.h"
#include "support/ranged_cases.h"

namespace tpfasm {
namespace {

TEST(RangedLines, EncodeToThePrintedTokens) {
    for (const testing::RangedCase& c : testing::rangedCases) {
        EXPECT_EQ(encodeLine(c.line), TokenList(c.words.begin(), c.words.end())) << c.what << ": " << c.line;
    }
}

// Not ranges: the older declaration form of a constant buffer, a texture
// of 5.0 and a capital name that is none of the range IDs.
TEST(RangedLines, OlderFormsAreNotRanges) {
    EXPECT_EQ(encodeLine("dcl_constantbuffer CB0[4], immediateIndexed"),
              (TokenList{0x04000059, 0x00208E46, 0, 4}));
    EXPECT_EQ(encodeLine("sample r0.xyzw, v0.xyxx, t0.xyzw, s1"),
              (TokenList{0x09000045, 0x001000F2, 0, 0x00101046, 0, 0x00107E46, 0, 0x00106000, 1}));
}

// The precise mask stands before the resource annotations.
TEST(RangedLines, PreciseBeforeTheResourceAnnotations) {
    EXPECT_EQ(encodeLine("ld_uav_typed_indexable [precise(x)](texture2d)(uint,uint,uint,uint) r0.x, v0.xyyy, u0.xyzw"),
              (TokenList{0x89000000u | 163 | (1u << 19), 0x800000C2, 0x00111103, 0x00100012, 0, 0x00101546, 0,
                         0x0011EE46, 0}));
}

}  // namespace
}  // namespace tpfasm
