// The validator on the demo's shaders: each text checks clean with its
// container, and each fault of the mutation table that applies to it is
// found (but the signature faults: the demo's containers have no
// signature chunks); a few hand-made programs cover the forms the demo
// lacks.
#include <gtest/gtest.h>

#include <string>

#include "check/assemble_checked.h"
#include "check/small_random.h"
#include "check/validate_program.h"
#include "support/demo_shaders.h"
#include "support/random_program.h"
#include "support/text_mutations.h"

namespace tpfasm {
namespace {

ByteBuffer toBytes(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }

TEST(ValidateProgram, DemoShadersCheckClean) {
    for (const auto& shader : testing::demoShaders()) {
        const ByteBuffer text = testing::readFileBytes(testing::demoFolder() / shader.source);
        const ByteBuffer container = testing::readDemoShader(shader.name);
        EXPECT_TRUE(checkText(prepareToolText(text), &container).empty()) << shader.source;
    }
}

TEST(ValidateProgram, FindsEveryMutatedFaultInTheDemoShaders) {
    std::size_t applied = 0;
    for (const testing::TextMutation& mutation : testing::textMutations()) {
        // The demo's containers hold the program alone, no signature chunk.
        if (std::string(mutation.message).find("signature") != std::string::npos) continue;
        for (const auto& shader : testing::demoShaders()) {
            const ByteBuffer bytes = testing::readFileBytes(testing::demoFolder() / shader.source);
            const auto mutated = mutation.apply(std::string(bytes.begin(), bytes.end()));
            if (!mutated) continue;
            ++applied;
            const ByteBuffer container = testing::readDemoShader(shader.name);
            const auto diagnostics = checkText(prepareToolText(toBytes(*mutated)), &container);
            EXPECT_TRUE(testing::firstErrorMatching(diagnostics, mutation.message))
                << mutation.name << " in " << shader.source << testing::listedDiagnostics(diagnostics);
        }
    }
    EXPECT_GE(applied, 10u);
}

// Shader model 5.1: a range of one register with a lower bound not 0, an
// instruction whose first operand is that buffer's element (which declares
// nothing), a range to the end of its space.
TEST(ValidateProgram, RangesOfShaderModel51CheckClean) {
    const std::string text =
        "ps_5_1\n"
        "dcl_constantbuffer CB1[10:10][3], immediateIndexed, space=0\n"
        "dcl_resource_texture2d (float,float,float,float) T0[4:*], space=2\n"
        "dcl_sampler S3[7:9], mode_default, space=1\n"
        "dcl_output o0.xyzw\n"
        "dcl_temps 1\n"
        "if_z CB1[10][1].w\n"
        "  sample_indexable(texture2d)(float,float,float,float) r0.xyzw, CB1[10][2].xyxx, T0[40].xyzw, S3[9]\n"
        "  mov o0.xyzw, r0.xyzw\n"
        "endif \n"
        "ret \n";
    const auto diagnostics = checkText(toBytes(text), nullptr);
    EXPECT_TRUE(diagnostics.empty()) << testing::listedDiagnostics(diagnostics);
}

// The ranges of random shader model 5.1 programs: lower bounds of 0 and
// others, ranges of one register and to the end of the space, in spaces
// of their own; every register named by an immediate index lies in its
// range, so the validator finds no fault with a ranged register. With the
// ranges moved where no use lies, it finds them.
TEST(ValidateProgram, RandomRangedProgramsKeepToTheirRanges) {
    testing::SmallRandom random(20261225);
    const testing::Pick pick = [&](std::uint32_t range) { return random(range); };
    // A finding about a ranged register: they are named in capitals.
    const auto aboutRanges = [](const std::vector<Diagnostic>& diagnostics) {
        std::vector<std::string> found;
        for (const Diagnostic& d : diagnostics) {
            for (const char* prefix : {"CB", "T", "S", "U"}) {
                const std::string p(prefix);
                if (d.message.starts_with(p) && d.message.size() > p.size() &&
                    d.message[p.size()] >= '0' && d.message[p.size()] <= '9') {
                    found.push_back(d.message);
                }
            }
        }
        return found;
    };
    std::size_t foundMoved = 0;
    for (int program = 0; program < 300; ++program) {
        testing::RandomProgram p = testing::makeRandomProgram(pick, 40, testing::ProgramModel::model51);
        const std::vector<std::string> found = aboutRanges(validateProgram(p.words, {}, nullptr));
        ASSERT_TRUE(found.empty()) << "program " << program << ": " << found.front();
        for (std::size_t k = 0; k < p.rangeDeclarations; ++k) {
            p.words[p.starts[k] + 3] = p.words[p.starts[k] + 4] = 100000;  // first and last register
        }
        for (const std::string& message : aboutRanges(validateProgram(p.words, {}, nullptr))) {
            EXPECT_NE(message.find("is outside its range"), std::string::npos) << message;
            ++foundMoved;
        }
    }
    EXPECT_GT(foundMoved, 300u);
}

struct Program {
    const char* name;
    std::string text;
    std::size_t line, column;
    const char* message;
};

void PrintTo(const Program& p, std::ostream* out) { *out << p.name; }

class HandMade : public ::testing::TestWithParam<Program> {};

TEST_P(HandMade, IsFoundAtItsLine) {
    const Program& p = GetParam();
    const auto diagnostics = checkText(toBytes(p.text), nullptr);
    const Diagnostic* d = testing::firstErrorMatching(diagnostics, p.message);
    ASSERT_TRUE(d) << testing::listedDiagnostics(diagnostics);
    EXPECT_EQ(d->line, p.line) << testing::listedDiagnostics(diagnostics);
    EXPECT_EQ(d->column, p.column) << testing::listedDiagnostics(diagnostics);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HandMade,
    ::testing::Values(
        Program{"TempPastDclTemps", "ps_5_0\ndcl_temps 5\nmov r9.x, l(1.000000)\nret\n", 3, 5,
                "r9 is not declared: dcl_temps 5 declares r0 to r4"},
        Program{"RangedRegisterPastItsRange",
                "ps_5_1\ndcl_constantbuffer CB1[10:10][3], immediateIndexed, space=0\nif_z CB1[11][1].w\nendif \nret \n",
                3, 6, "CB1[11] is outside its range: CB1[10:10] declares registers 10 to 10"},
        Program{"NoDclTemps", "ps_5_0\nmov r0.x, l(1.000000)\nret\n", 2, 5, "no dcl_temps"},
        Program{"IndexableTempPastItsSize",
                "ps_5_0\ndcl_indexableTemp x0[4], 4\nmov x0[4].x, l(1.000000)\nret\n", 3, 5,
                "x0[4] is past the end of x0, declared with 4 elements"},
        Program{"IndexableTempUndeclared", "ps_5_0\nmov x1[0].x, l(1.000000)\nret\n", 2, 5, "x1 is not declared"},
        Program{"ImmediateConstantBufferPastItsRows",
                "ps_5_0\ndcl_immediateConstantBuffer { { 1.000000, 0, 0, 0},\n"
                "                              { 0, 1.000000, 0, 0} }\ndcl_output o0.xyzw\nmov o0.xyzw, icb[2].xyzw\nret\n",
                5, 14, "icb[2] is past the end"},
        Program{"LoopNeverClosed", "cs_5_0\ndcl_thread_group 1, 1, 1\nloop \n  break \nret \n", 3, 1,
                "loop is never closed by endloop"},
        Program{"ContinueOutsideLoop", "cs_5_0\ndcl_thread_group 1, 1, 1\ncontinue \nret \n", 3, 1,
                "continue outside a loop"},
        Program{"EndloopClosesAnIf",
                "cs_5_0\ndcl_thread_group 1, 1, 1\ndcl_temps 1\nloop \n  if_nz r0.x\n  endloop \nendif \nret \n", 6, 3,
                "endloop closes the if still open"},
        Program{"DefaultOutsideSwitch", "cs_5_0\ndcl_thread_group 1, 1, 1\ndefault \nret \n", 3, 1,
                "default outside a switch"},
        Program{"BlockOpenAtTheNextPhase",
                "hs_5_0\nhs_decls \ndcl_input_control_point_count 3\ndcl_output_control_point_count 3\n"
                "dcl_tessellator_domain domain_tri\ndcl_tessellator_partitioning partitioning_integer\n"
                "dcl_tessellator_output_primitive output_triangle_cw\nhs_fork_phase \ndcl_temps 1\n"
                "if_nz r0.x\nhs_join_phase \nret \n",
                10, 1, "if is never closed by endif"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tpfasm
