#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/encode_line.h"
#include "assembler/instruction_tables.h"

namespace tpfasm {
namespace {

// The line-to-words cases are text fixtures (lines/*.s), read and checked
// both ways by line_fixtures_test.cpp.

// Releases print the groups of a sampling instruction in their own ways:
// the newest "name_aoffimmi_indexable(offsets)(dimension)(types)", older
// ones the same groups after "name_indexable", 9.29 the offsets after a
// plain name. Every spelling and every order of the groups gives the
// tokens of the newest.
TEST(EncodeLine, EveryReleasesOrderOfTheGroups) {
    const std::vector<std::vector<std::string>> spellings = {
        {"sample_l_aoffimmi_indexable(0,-1,0)(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, "
         "l(0.000000)",
         "sample_l_indexable(0,-1,0)(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, l(0.000000)",
         "sample_l_indexable(texture2d)(float,float,float,float)(0,-1,0) r0.xyzw, v1.xyxx, t0.xyzw, s0, l(0.000000)",
         "sample_l_aoffimmi_indexable(texture2d)(0,-1,0)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, "
         "l(0.000000)",
         "sample_l_aoffimmi(0,-1,0)(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, l(0.000000)",
         "sample_l(0,-1,0)(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, l(0.000000)"},
        {"gather4_aoffimmi_indexable(-1,-1,0)(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0.x",
         "gather4_indexable(-1,-1,0)(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0.x",
         "gather4_indexable(texture2d)(-1,-1,0)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0.x"},
        {"sample_aoffimmi(0,-3,0) r0.xyz, v1.xyxx, t0.xyzw, s0", "sample(0,-3,0) r0.xyz, v1.xyxx, t0.xyzw, s0"},
        {"ld_aoffimmi_indexable(1,1,0)(texture2d)(float,float,float,float) r0.xyzw, r1.xyzw, t0.xyzw",
         "ld_indexable(1,1,0)(texture2d)(float,float,float,float) r0.xyzw, r1.xyzw, t0.xyzw",
         "ld_indexable(texture2d)(float,float,float,float)(1,1,0) r0.xyzw, r1.xyzw, t0.xyzw"},
        {"ld_structured_indexable(structured_buffer, stride=16)(mixed,mixed,mixed,mixed) r0.x, r0.x, l(0), t0.xxxx",
         "ld_structured_indexable(mixed,mixed,mixed,mixed)(structured_buffer, stride=16) r0.x, r0.x, l(0), t0.xxxx"},
    };
    for (const std::vector<std::string>& forms : spellings) {
        const TokenList newest = encodeLine(forms.front());
        ASSERT_GT(newest.size(), 4u) << forms.front();
        for (const std::string& form : forms) EXPECT_EQ(encodeLine(form), newest) << form;
    }
}

// Asks for names directly, without encoding a line, which also shows what must not be a row: some
// spellings that encodeLine accepts are missing here on purpose of the checks below.
TEST(InstructionTables, HoldTheirEntries) {
    // The exact sizes catch a row that was lost or added by accident. Whoever adds a row on
    // purpose has to raise the number here too.
    EXPECT_EQ(instructionTableSize(), 194u);
    EXPECT_EQ(variantTableSize(), 72u);
    EXPECT_EQ(fixedLineTableSize(), 1u);
    // A lookup answers nullptr for an unknown name, so this must stop the test before the next
    // line follows the pointer.
    ASSERT_NE(lookupInstruction("sincos"), nullptr);
    // The count decides which leading operands are written with masks. With one too few, the
    // second destination of sincos would be encoded as a source, and r1.x would give 0x0010000A in
    // place of 0x00100012.
    EXPECT_EQ(lookupInstruction("sincos")->destinationCount, 2);
    // None of its operands counts as a destination, although the instruction changes memory
    // through the first one.
    EXPECT_EQ(lookupInstruction("atomic_iadd")->destinationCount, 0);
    EXPECT_EQ(lookupInstruction("mad")->destinationCount, 1);
    // Sum and carry, which agrees with the uaddc case above, where r0.x and r1.x both become
    // 0x00100012.
    EXPECT_EQ(lookupInstruction("uaddc")->destinationCount, 2);
    // The second names of two opcodes, and the test pair of a tested one.
    ASSERT_NE(lookupInstruction("sampled"), nullptr);
    // Only equality is asked for here; the value itself, 0x49, is fixed by the two line cases with
    // these names.
    EXPECT_EQ(lookupInstruction("sampled")->opcode, lookupInstruction("sample_d")->opcode);
    ASSERT_NE(lookupInstruction("round_nz"), nullptr);
    // The two rows share opcode 0x43, so the opcode cannot tell them apart; the line cases show
    // the difference as the test bit, 0x05040043 against 0x05000043.
    EXPECT_EQ(lookupInstruction("round_nz")->opcode, lookupInstruction("round_z")->opcode);
    // A tested instruction is listed only with its suffix. The bare name would not say whether to
    // test for zero or nonzero.
    EXPECT_EQ(lookupInstruction("if"), nullptr);
    EXPECT_NE(lookupInstruction("if_z"), nullptr);
    // Not an ordinary row, yet the line cases encode it with a UAV destination and give no words
    // for r0, so its encoding must not be expected from this table.
    EXPECT_EQ(lookupInstruction("store_uav_typed"), nullptr);
    // Saturate is no part of the listed names. The mov_sat case still encodes, as the word of mov
    // with 0x2000 added, so a row for each saturated form is not needed.
    EXPECT_EQ(lookupInstruction("mov_sat"), nullptr);
    // Names are matched with their case, in line with the "ADD" case, which gives no words.
    EXPECT_EQ(lookupInstruction("Mov"), nullptr);
    ASSERT_NE(lookupVariant("gather4_po_c_indexable"), nullptr);
    // The count takes in the destination: result, address, offsets, resource, sampler and
    // reference value make 6.
    EXPECT_EQ(lookupVariant("gather4_po_c_indexable")->operandCount, 6);
    // The value for a name that joins both additions, immediate offsets and the indexable form.
    EXPECT_EQ(lookupVariant("ld_aoffimmi_indexable")->variantBits, 3);
    // The whole line must match, and one trailing space is enough to miss. The line cases show why
    // it matters: the exact text gives the operand word 0x0000F000, while an extra space inside or
    // in front gives 0x0000F001.
    EXPECT_FALSE(lookupFixedLine("dcl_output oMask ").has_value());
}

}  // namespace
}  // namespace tpfasm
