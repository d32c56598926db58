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
                "'loop' is never closed: expected endloop before 'ret' at line 5"},
        Program{"ContinueOutsideLoop", "cs_5_0\ndcl_thread_group 1, 1, 1\ncontinue \nret \n", 3, 1,
                "continue outside a loop"},
        Program{"EndloopClosesAnIf",
                "cs_5_0\ndcl_thread_group 1, 1, 1\ndcl_temps 1\nloop \n  if_nz r0.x\n  endloop \nendif \nret \n", 5, 3,
                "'if_nz r0.x' is never closed: expected endif before 'endloop' at line 6"},
        Program{"DefaultOutsideSwitch", "cs_5_0\ndcl_thread_group 1, 1, 1\ndefault \nret \n", 3, 1,
                "default outside a switch"},
        Program{"BlockOpenAtTheNextPhase",
                "hs_5_0\nhs_decls \ndcl_input_control_point_count 3\ndcl_output_control_point_count 3\n"
                "dcl_tessellator_domain domain_tri\ndcl_tessellator_partitioning partitioning_integer\n"
                "dcl_tessellator_output_primitive output_triangle_cw\nhs_fork_phase \ndcl_temps 1\n"
                "if_nz r0.x\nhs_join_phase \nret \n",
                10, 1, "'if_nz r0.x' is never closed: expected endif before 'hs_join_phase' at line 11"}),
    [](const auto& info) { return std::string(info.param.name); });


// A program with every kind of block, which checks clean.
const std::string blocks =
    "cs_5_0\n"
    "dcl_globalFlags refactoringAllowed\n"
    "dcl_temps 2\n"
    "dcl_thread_group 1, 1, 1\n"
    "mov r0.x, l(0)\n"
    "loop \n"
    "  uge r0.y, r0.x, l(4)\n"
    "  breakc_nz r0.y\n"
    "  if_nz r0.x\n"
    "    iadd r1.x, r0.x, l(1)\n"
    "  else \n"
    "    mov r1.x, l(0)\n"
    "  endif \n"
    "  switch r0.x\n"
    "    case l(1)\n"
    "    mov r1.y, l(1)\n"
    "    break \n"
    "    default \n"
    "    mov r1.y, l(0)\n"
    "    break \n"
    "  endswitch \n"
    "  iadd r0.x, r0.x, l(1)\n"
    "endloop \n"
    "ret \n";

// `blocks` with line `number` (1-based) in place of its own; "" deletes
// it and keeps the numbers of the others.
std::string blocksWithLine(std::size_t number, const std::string& line) {
    std::string text;
    std::size_t at = 0;
    for (std::size_t n = 1; at < blocks.size(); ++n) {
        const std::size_t end = blocks.find('\n', at);
        text += (n == number ? line : blocks.substr(at, end - at)) + "\n";
        at = end + 1;
    }
    return text;
}

struct OneFault {
    const char* name;
    std::size_t changed;
    std::string line;  // in place of line `changed`
    std::size_t errorLine, column;
    const char* message;  // a part of the one message
};

void PrintTo(const OneFault& f, std::ostream* out) { *out << f.name; }

class BlockFault : public ::testing::TestWithParam<OneFault> {};

// Each fault is one message, at the line that shows it: a block left open
// at its opening (by the blocks' indentation), a block whose opening is
// missing at its first line that needs one; a line without words may
// have been the block's opening or end, or the declaration, and is all
// that is told.
TEST_P(BlockFault, IsOneMessageAtItsLine) {
    ASSERT_TRUE(checkText(toBytes(blocks), nullptr).empty()) << testing::listedDiagnostics(checkText(toBytes(blocks), nullptr));
    const OneFault& f = GetParam();
    const auto diagnostics = checkText(toBytes(blocksWithLine(f.changed, f.line)), nullptr);
    ASSERT_EQ(diagnostics.size(), 1u) << testing::listedDiagnostics(diagnostics);
    EXPECT_EQ(diagnostics[0].line, f.errorLine) << testing::listedDiagnostics(diagnostics);
    EXPECT_EQ(diagnostics[0].column, f.column) << testing::listedDiagnostics(diagnostics);
    EXPECT_NE(diagnostics[0].message.find(f.message), std::string::npos) << testing::listedDiagnostics(diagnostics);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockFault,
    ::testing::Values(
        OneFault{"DeletedEndif", 13, "", 9, 3,
                 "'if_nz r0.x' is never closed: expected endif before 'switch r0.x' at line 14"},
        OneFault{"DeletedEndswitch", 21, "", 14, 3,
                 "'switch r0.x' is never closed: expected endswitch before 'iadd r0.x, r0.x, l(1)' at line 22"},
        OneFault{"DeletedEndloop", 23, "", 6, 1, "'loop' is never closed: expected endloop before 'ret' at line 24"},
        OneFault{"DeletedIf", 9, "", 11, 3, "else without an open if"},
        OneFault{"DeletedLoop", 6, "", 8, 3, "break outside a loop or switch"},
        OneFault{"DeletedSwitch", 14, "", 15, 5, "case outside a switch"},
        OneFault{"SecondElse", 12, "  else", 12, 3, "a second else for 'if_nz r0.x' (its else is at line 11)"},
        OneFault{"MisspelledIf", 9, "  iff_nz r0.x", 9, 3, "unknown instruction 'iff_nz'"},
        OneFault{"MisspelledEndif", 13, "  edif", 13, 3, "unknown instruction 'edif'"},
        OneFault{"MisspelledLoop", 6, "lop", 6, 1, "unknown instruction 'lop'"},
        OneFault{"DeletedDclTemps", 3, "", 5, 5, "r0 is used, but no dcl_temps declares temporary registers"},
        OneFault{"MisspelledDclTemps", 3, "dcl_temp 2", 3, 1, "unknown instruction 'dcl_temp'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tpfasm
