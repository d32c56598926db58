#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/encode_line.h"
#include "assembler/instruction_tables.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

struct LineCase {
    std::string line;
    TokenList tokens;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class EncodeLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(EncodeLine, GivesTheLineTokens) { EXPECT_EQ(encodeLine(GetParam().line), GetParam().tokens); }

INSTANTIATE_TEST_SUITE_P(
    Instructions, EncodeLine,
    ::testing::Values(
        LineCase{"ret", {0x0100003E}}, LineCase{"ret ", {0x0100003E}}, LineCase{"    nop", {0x0100003A}},
        LineCase{"emit", {0x01000013}}, LineCase{"emit_stream m0", {0x03000075, 0x00110000, 0}},
        LineCase{"cut_stream m1", {0x03000076, 0x00110000, 1}},
        LineCase{"add r0.xyzw, r1.xyzw, r2.xyzw", {0x07000000, 0x001000F2, 0, 0x00100E46, 1, 0x00100E46, 2}},
        // "_nz" sets the test bit; the "_z" twin shares the opcode.
        LineCase{"if_nz r0.x", {0x0304001F, 0x0010000A, 0}}, LineCase{"if_z r0.x", {0x0300001F, 0x0010000A, 0}},
        LineCase{"round_nz r0.x, r1.x", {0x05040043, 0x00100012, 0, 0x0010000A, 1}},
        LineCase{"round_z r0.x, r1.x", {0x05000043, 0x00100012, 0, 0x0010000A, 1}},
        LineCase{"breakc_nz r0.x", {0x03040003, 0x0010000A, 0}},
        // Two destinations.
        LineCase{"imul null, r0.x, r1.x, r2.x", {0x08000026, 0x0000D000, 0x00100012, 0, 0x0010000A, 1,
                                                0x0010000A, 2}},
        // The sum and the carry (the difference and the borrow) are both
        // destinations, written with masks.
        LineCase{"uaddc r0.x, r1.x, r2.x, r3.x", {0x09000084, 0x00100012, 0, 0x00100012, 1, 0x0010000A, 2,
                                                 0x0010000A, 3}},
        LineCase{"usubb r0.xy, r1.xy, r2.xyxx, r3.xyxx", {0x09000085, 0x00100032, 0, 0x00100032, 1, 0x00100046, 2,
                                                         0x00100046, 3}},
        LineCase{"mov_sat r0.x, r1.x", {0x05002036, 0x00100012, 0, 0x0010000A, 1}},
        LineCase{"mov_opc r0.x, r1.x", {0x05800036, 0x00100012, 0, 0x0010000A, 1}},
        LineCase{"add [precise] r0.x, r1.x, r2.x", {0x07780000, 0x00100012, 0, 0x0010000A, 1, 0x0010000A, 2}},
        LineCase{"add [precise(y,z)] r0.yz, r1.yz, r2.yz",
                 {0x07300000, 0x00100062, 0, 0x00100062, 1, 0x00100062, 2}},
        // Return-type suffixes are removed before the line is split.
        LineCase{"resinfo_uint r0.xyzw, l(0), t0.xyzw", {0x0700103D, 0x001000F2, 0, 0x00004001, 0, 0x00107E46, 0}},
        LineCase{"resinfo_rcpfloat r0.xyzw, l(0), t0.xyzw", {0x0700083D, 0x001000F2, 0, 0x00004001, 0, 0x00107E46, 0}},
        LineCase{"resinfo_uint [precise] r0.xyzw, l(0), t0.xyzw",
                 {0x0700103D, 0x001000F2, 0, 0x00004001, 0, 0x00107E46, 0}},
        LineCase{"sampleinfo_uint r0.x, t0.xyzw", {0x0500086F, 0x00100012, 0, 0x00107E46, 0}},
        LineCase{"resinfo_indexable(texture2d)(float,float,float,float)_uint r0.xyzw, l(0), t0.xyzw",
                 {0x8900103D, 0x800000C2, 0x00155543, 0x001000F2, 0, 0x00004001, 0, 0x00107E46, 0}},
        // Variants: offsets first, then dimension and return types.
        LineCase{"sample_aoffimmi_indexable(1,1,0)(texture2d)(float,float,float,float) r0.xyzw, r1.xyxx, t0.xyzw, s0",
                 {0x8C000045, 0x80002201, 0x800000C2, 0x00155543, 0x001000F2, 0, 0x00100046, 1, 0x00107E46, 0,
                  0x00106000, 0}},
        LineCase{"sample_aoffimmi(-1,-1,0) r0.xyzw, v1.xyxx, t0.xyzw, s0",
                 {0x8A000045, 0x0001FE01, 0x001000F2, 0, 0x00101046, 1, 0x00107E46, 0, 0x00106000, 0}},
        LineCase{"ld_structured_indexable(structured_buffer, stride=16)(mixed,mixed,mixed,mixed) r0.x, r0.x, l(0), "
                 "t0.xxxx",
                 {0x8B0000A7, 0x80008302, 0x00199983, 0x00100012, 0, 0x0010000A, 0, 0x00004001, 0, 0x00107006, 0}},
        // The saturate and test flags do not apply to variants; an unknown
        // group gives no token but is still counted.
        LineCase{"sample_indexable_sat(texture2d)(float,float,float,float) r0.xyzw, r1.xyxx, t0.xyzw, s0",
                 {0x8B000045, 0x800000C2, 0x00155543, 0x001000F2, 0, 0x00100046, 1, 0x00107E46, 0, 0x00106000, 0}},
        LineCase{"sample_indexable(texture4d)(float,float,float,float) r0.xyzw, r1.xyxx, t0.xyzw, s0",
                 {0x8B000045, 0x00155543, 0x001000F2, 0, 0x00100046, 1, 0x00107E46, 0, 0x00106000, 0}},
        LineCase{"sampled r0.xyzw, r1.xyxx, t0.xyzw, s0, r2.x, r3.x",
                 {0x0D000049, 0x001000F2, 0, 0x00100046, 1, 0x00107E46, 0, 0x00106000, 0, 0x0010000A, 2, 0x0010000A, 3}},
        LineCase{"sample_d r0.xyzw, r1.xyxx, t0.xyzw, s0, r2.x, r3.x",
                 {0x0D000049, 0x001000F2, 0, 0x00100046, 1, 0x00107E46, 0, 0x00106000, 0, 0x0010000A, 2, 0x0010000A, 3}},
        LineCase{"sync_g_t", {0x010018BE}}, LineCase{"sync_uglobal_g_t", {0x010058BE}},
        LineCase{"sync_sat_uglobal_t", {0x010068BE}},
        LineCase{"store_uav_typed u0.xyzw, r0.xxxx, r1.xyzw",
                 {0x070000A4, 0x0011E0F2, 0, 0x00100006, 0, 0x00100E46, 1}},
        // Only a UAV destination has an encoding.
        LineCase{"store_uav_typed r0.xyzw, r0.xxxx, r1.xyzw", {}},
        LineCase{"dcl_output oMask", {0x02000065, 0x0000F000}},
        LineCase{"dcl_output  oMask", {0x02000065, 0x0000F001}}, LineCase{" dcl_output oMask", {0x02000065, 0x0000F001}},
        // Release 9.29's spellings: a bare "discard" tests for nonzero,
        // offsets follow a plain name.
        LineCase{"discard r0.x", {0x0304000D, 0x0010000A, 0}},
        LineCase{"sample(0,-3,0) r0.xyz, v1.xyxx, t0.xyzw, s0",
                 {0x8A000045, 0x0001A001, 0x00100072, 0, 0x00101046, 1, 0x00107E46, 0, 0x00106000, 0}},
        // Residency feedback: the status is the second destination.
        LineCase{"check_access_fully_mapped r0.x, r0.x", {0x050000EA, 0x00100012, 0, 0x0010000A, 0}},
        LineCase{"ld_s_indexable(texture2d)(float,float,float,float) r0.xyzw, r1.x, r0.xyzw, t0.xyzw",
                 {0x8B0000DF, 0x800000C2, 0x00155543, 0x001000F2, 0, 0x00100012, 1, 0x00100E46, 0, 0x00107E46, 0}},
        LineCase{"label fb0", {0x0300002C, 0x00111000, 0}},
        // Subroutines: the label is the call's operand, after callc's test.
        LineCase{"call l0", {0x03000004, 0x0010A000, 0}},
        LineCase{"callc_nz r0.x, l1", {0x05040005, 0x0010000A, 0, 0x0010A000, 1}},
        LineCase{"ADD r0.x, r1.x, r2.x", {}}, LineCase{"// comment", {}}, LineCase{"", {}}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.line); }));

INSTANTIATE_TEST_SUITE_P(
    Declarations, EncodeLine,
    ::testing::Values(
        LineCase{"ps_5_0", {0x00000050}}, LineCase{"vs_4_0", {0x00010040}}, LineCase{"cs_5_0", {0x00050050}},
        LineCase{"hs_5_0", {0x00030050}}, LineCase{"gs_4_1", {0x00020041}}, LineCase{"ds_5_0", {0x00040050}},
        LineCase{"ps_", {0x00000000}}, LineCase{"hs_decls", {0x01000071}}, LineCase{"hs_decls ", {0x01000071}},
        LineCase{"hs_control_point_phase", {0x01000072}}, LineCase{"hs_fork_phase", {0x01000073}},
        LineCase{"hs_join_phase", {0x01000074}},
        LineCase{"dcl_temps 4", {0x02000068, 4}},
        LineCase{"dcl_maxout 3", {0x0200005E, 3}},
        LineCase{"dcl_output_control_point_count 3", {0x01001894}},
        LineCase{"dcl_input_control_point_count 4", {0x01002093}},
        LineCase{"dcl_hs_max_tessfactor l(64.000000)", {0x02000098, 0x42800000}},
        LineCase{"dcl_hs_fork_phase_instance_count 4", {0x02000099, 4}},
        LineCase{"dcl_tessellator_domain domain_tri", {0x01001095}},
        LineCase{"dcl_tessellator_partitioning partitioning_fractional_odd", {0x01001896}},
        LineCase{"dcl_tessellator_output_primitive output_triangle_cw", {0x01001897}},
        LineCase{"dcl_tessellator_domain domain_hex", {0x01000095}},
        LineCase{"dcl_outputtopology trianglestrip", {0x0100285C}},
        LineCase{"dcl_inputprimitive triangle", {0x0100185D}},
        LineCase{"dcl_globalFlags refactoringAllowed", {0x0100086A}},
        LineCase{"dcl_globalFlags refactoringAllowed | enableDoublePrecisionFloatOps | refactoringAllowed",
                 {0x0100186A}},
        LineCase{"dcl_globalFlags refactoringAllowed | unknownFlag", {0x0100086A}},
        LineCase{"dcl_resource_texture2dms(8) (float,float,float,float) t0", {0x04082058, 0x00107000, 0, 0x5555}},
        LineCase{"dcl_resource_texture2dms(x) (float,float,float,float) t0", {0x04002058, 0x00107000, 0, 0x5555}},
        LineCase{"dcl_resource_texture2d (float,float,float,float) t0", {0x04001858, 0x00107000, 0, 0x5555}},
        LineCase{"dcl_resource_buffer (mixed,mixed,mixed,mixed) t0", {0x04000858, 0x00107000, 0, 0x6666}},
        // An unknown return type gives no word, and the length counts only
        // the words that are there.
        LineCase{"dcl_resource_texture2d (float, float, float, float) t3", {0x03001858, 0x00107000, 3}},
        LineCase{"dcl_uav_typed_texture2d_glc (float,float,float,float) u1", {0x0401189C, 0x0011E000, 1, 0x5555}},
        LineCase{"dcl_uav_typed_texture2darray_rov (float,float,float,float) u0",
                 {0x0402409C, 0x0011E000, 0, 0x5555}},
        LineCase{"dcl_uav_raw_glc u2", {0x0301009D, 0x0011E000, 2}},
        LineCase{"dcl_uav_structured_glc_opc u0, 16", {0x0481009E, 0x0011E000, 0, 16}},
        LineCase{"dcl_uav_typed_texture2d (float,float,float,float) u0", {0x0400189C, 0x0011E000, 0, 0x5555}},
        LineCase{"dcl_resource_structured t1, 80", {0x040000A2, 0x00107000, 1, 80}},
        LineCase{"dcl_resource_raw t0", {0x030000A1, 0x00107000, 0}},
        LineCase{"dcl_uav_structured u0, 16", {0x0400009E, 0x0011E000, 0, 16}},
        LineCase{"dcl_tgsm_structured g0, 16, 64", {0x050000A0, 0x0011F000, 0, 16, 64}},
        LineCase{"dcl_thread_group 8, 8, 1", {0x0400009B, 8, 8, 1}},
        LineCase{"dcl_indexrange o0.x 4", {0x0400005B, 0x00102012, 0, 4}},
        LineCase{"dcl_input vPrim", {0x0200005F, 0x0000B000}},
        LineCase{"dcl_input vCoverage", {0x0200005F, 0x00023001}},
        LineCase{"dcl_input vForkInstanceID", {0x0200005F, 0x00017000}},
        LineCase{"dcl_input v0.xy", {0x0300005F, 0x00101032, 0}},
        LineCase{"dcl_input_ps linear v1.xy", {0x03001062, 0x00101032, 1}},
        LineCase{"dcl_input_ps linear centroid v1.xy", {0x03001862, 0x00101032, 1}},
        LineCase{"dcl_input_ps v1.xy", {0x03000062, 0x00101032, 1}},
        LineCase{"dcl_input_ps_sgv v0.x, primitive_id", {0x04000863, 0x00101012, 0, 7}},
        LineCase{"dcl_input_ps_sgv constant v3.z, primitive_id", {0x04000863, 0x00101042, 3, 7}},
        LineCase{"dcl_input_ps_siv linear noperspective v0.xy, position", {0x04002064, 0x00101032, 0, 1}},
        LineCase{"dcl_input_sgv v3.x, instance_id", {0x04000060, 0x00101012, 3, 8}},
        LineCase{"dcl_output_siv o0.xyzw, position", {0x04000067, 0x001020F2, 0, 1}},
        LineCase{"dcl_output_siv o0.x, finalQuadUeq0EdgeTessFactor", {0x04000067, 0x00102012, 0, 11}},
        LineCase{"dcl_sampler s0, mode_default", {0x0300005A, 0x00106000, 0}},
        LineCase{"dcl_sampler s1, mode_comparison", {0x0300085A, 0x00106000, 1}},
        LineCase{"dcl_sampler s0, mode_mono", {0x0300005A, 0x00106000, 0}},
        LineCase{"dcl_constantbuffer CB0[4], immediateIndexed", {0x04000059, 0x00208E46, 0, 4}},
        LineCase{"dcl_constantbuffer cb2[16], dynamicIndexed", {0x04000859, 0x00208E46, 2, 16}},
        LineCase{"dcl_indexableTemp x0[16], 4", {0x04000069, 0, 16, 4}},
        LineCase{"dcl_indexableTemp x3[], 4", {0x04000069, 3, 0, 4}},
        LineCase{"dcl_stream m0", {0x0300008F, 0x00110000, 0}},
        LineCase{"dcl_immediateConstantBuffer { { 1.000000, 0, 0, 0},\n"
                 "                              { 0, 1.000000, 0x0000ffff, -1} }",
                 {0x00001835, 10, 0x3F800000, 0, 0, 0, 0, 0x3F800000, 0x0000FFFF, 0xFFFFFFFF}},
        LineCase{"dcl_immediateConstantBuffer { { 0.5, 1, 2, 3} }", {0x00001835, 6, 0x3F000000, 1, 2, 3}},
        // A typed UAV of a dimension the rules do not list has no encoding.
        LineCase{"dcl_uav_typed_texture2dms (float,float,float,float) u0", {}},
        LineCase{"dcl_uav_typed_texture1darray (float,float,float,float) u0", {0x0400389C, 0x0011E000, 0, 0x5555}},
        LineCase{"dcl_uav_typed_texture2darray_glc (float,float,float,float) u0",
                 {0x0401409C, 0x0011E000, 0, 0x5555}},
        LineCase{"dcl_uav_typed_texture2darray (float,float,float,float) u1", {0x0400409C, 0x0011E000, 1, 0x5555}},
        LineCase{"dcl_function_body fb0", {0x02000090, 0}}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.line); }));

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

TEST(InstructionTables, HoldTheirEntries) {
    EXPECT_EQ(instructionTableSize(), 194u);
    EXPECT_EQ(variantTableSize(), 72u);
    EXPECT_EQ(fixedLineTableSize(), 1u);
    ASSERT_NE(lookupInstruction("sincos"), nullptr);
    EXPECT_EQ(lookupInstruction("sincos")->destinationCount, 2);
    EXPECT_EQ(lookupInstruction("atomic_iadd")->destinationCount, 0);
    EXPECT_EQ(lookupInstruction("mad")->destinationCount, 1);
    EXPECT_EQ(lookupInstruction("uaddc")->destinationCount, 2);
    // The second names of two opcodes, and the test pair of a tested one.
    ASSERT_NE(lookupInstruction("sampled"), nullptr);
    EXPECT_EQ(lookupInstruction("sampled")->opcode, lookupInstruction("sample_d")->opcode);
    ASSERT_NE(lookupInstruction("round_nz"), nullptr);
    EXPECT_EQ(lookupInstruction("round_nz")->opcode, lookupInstruction("round_z")->opcode);
    EXPECT_EQ(lookupInstruction("if"), nullptr);
    EXPECT_NE(lookupInstruction("if_z"), nullptr);
    EXPECT_EQ(lookupInstruction("store_uav_typed"), nullptr);
    EXPECT_EQ(lookupInstruction("mov_sat"), nullptr);
    EXPECT_EQ(lookupInstruction("Mov"), nullptr);
    ASSERT_NE(lookupVariant("gather4_po_c_indexable"), nullptr);
    EXPECT_EQ(lookupVariant("gather4_po_c_indexable")->operandCount, 6);
    EXPECT_EQ(lookupVariant("ld_aoffimmi_indexable")->variantBits, 3);
    EXPECT_FALSE(lookupFixedLine("dcl_output oMask ").has_value());
}

}  // namespace
}  // namespace tpfasm
