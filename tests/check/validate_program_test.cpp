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

// The returned list must be empty, so a diagnostic of any severity fails here, not just an error.
TEST(ValidateProgram, DemoShadersCheckClean) {
    for (const auto& shader : testing::demoShaders()) {
        const ByteBuffer text = testing::readFileBytes(testing::demoFolder() / shader.source);
        const ByteBuffer container = testing::readDemoShader(shader.name);
        EXPECT_TRUE(checkText(prepareToolText(text), &container).empty()) << shader.source;
    }
}

// Each mutation is tried on every demo shader. The edit is made on the raw file text, before
// prepareToolText, so the faulty text goes through the same steps as the clean one above.
TEST(ValidateProgram, FindsEveryMutatedFaultInTheDemoShaders) {
    std::size_t applied = 0;
    for (const testing::TextMutation& mutation : testing::textMutations()) {
        // The demo's containers hold the program alone, no signature chunk.
        if (std::string(mutation.message).find("signature") != std::string::npos) continue;
        for (const auto& shader : testing::demoShaders()) {
            const ByteBuffer bytes = testing::readFileBytes(testing::demoFolder() / shader.source);
            const auto mutated = mutation.apply(std::string(bytes.begin(), bytes.end()));
            // An empty result means the mutation found nothing to change in this shader, which is
            // no failure. Only the texts really changed are counted and checked.
            if (!mutated) continue;
            ++applied;
            const ByteBuffer container = testing::readDemoShader(shader.name);
            const auto diagnostics = checkText(prepareToolText(toBytes(*mutated)), &container);
            EXPECT_TRUE(testing::firstErrorMatching(diagnostics, mutation.message))
                << mutation.name << " in " << shader.source << testing::listedDiagnostics(diagnostics);
        }
    }
    // Without this floor the test would pass with no check made if the mutations stopped matching
    // the demo texts. It counts pairs of mutation and shader, so one mutation that applies to
    // three shaders adds 3.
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

// The line and column are where the error must be reported, both counted from 1. The name also
// becomes the end of the test's name, so it must be unique and hold only characters GoogleTest
// accepts there.
struct Program {
    const char* name;
    std::string text;
    std::size_t line, column;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Program.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const Program& p, std::ostream* out) { *out << p.name; }

class HandMade : public ::testing::TestWithParam<Program> {};

TEST_P(HandMade, IsFoundAtItsLine) {
    const Program& p = GetParam();
    // No container is passed, so each fault must be found from the text alone. The text also skips
    // prepareToolText, so positions refer to the literal as written in the table.
    const auto diagnostics = checkText(toBytes(p.text), nullptr);
    const Diagnostic* d = testing::firstErrorMatching(diagnostics, p.message);
    // The assertion ends the test on a null pointer, before the lines below read through it.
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


// The lines of the header that begin the resource bindings, and a
// signature table's column header and rule.
const std::string bindingsTitle =
    "//\n"
    "// Generated by Microsoft (R) HLSL Shader Compiler 10.1\n"
    "//\n"
    "//\n"
    "// Resource Bindings:\n"
    "//\n";
const std::string signatureColumns =
    "// Name                 Index   Mask Register SysValue  Format   Used\n"
    "// -------------------- ----- ------ -------- -------- ------- ------\n";

// A vertex shader's listing with the tables of its header: the bindings,
// the inputs, the outputs (two rows share o1). It checks clean.
const std::string withTables =
    bindingsTitle +
    "// Name                                 Type  Format         Dim      HLSL Bind  Count\n"
    "// ------------------------------ ---------- ------- ----------- -------------- ------\n"
    "// samp                              sampler      NA          NA             s0      1 \n"
    "// tex                               texture  float4          2d             t0      1 \n"
    "// cbPerFrame                        cbuffer      NA          NA            cb0      1 \n"
    "//\n"
    "//\n"
    "//\n"
    "// Input signature:\n"
    "//\n"
    + signatureColumns +
    "// POSITION                 0   xyzw        0     NONE   float   xyzw\n"
    "// NORMAL                   0   xyz         1     NONE   float   xy  \n"
    "//\n"
    "//\n"
    "// Output signature:\n"
    "//\n"
    + signatureColumns +
    "// SV_Position              0   xyzw        0      POS   float   xyzw\n"
    "// TEXCOORD                 0   xy          1     NONE   float   xy  \n"
    "// TEXCOORD                 1     zw        1     NONE   float     zw\n"
    "//\n"
    "vs_5_0\n"
    "dcl_globalFlags refactoringAllowed\n"
    "dcl_constantbuffer CB0[4], immediateIndexed\n"
    "dcl_sampler s0, mode_default\n"
    "dcl_resource_texture2d (float,float,float,float) t0\n"
    "dcl_input v0.xyzw\n"
    "dcl_input v1.xy\n"
    "dcl_output_siv o0.xyzw, position\n"
    "dcl_output o1.xy\n"
    "dcl_output o1.zw\n"
    "dcl_temps 1\n"
    "sample_l_indexable(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, l(0.000000)\n"
    "mul o0.xyzw, v0.xyzw, cb0[0].xxxx\n"
    "mov o1.xy, v1.xyxx\n"
    "mov o1.zw, r0.xxxy\n"
    "ret \n";

// Shader model 5.1: ranges by range ID, one in space 1.
const std::string withRanges =
    bindingsTitle +
    "// Name                                 Type  Format         Dim      ID      HLSL Bind  Count\n"
    "// ------------------------------ ---------- ------- ----------- ------- -------------- ------\n"
    "// samp                              sampler      NA          NA      S0             s0      1 \n"
    "// textures                          texture  float4          2d      T0      t0,space1      4 \n"
    "// cbPerFrame                        cbuffer      NA          NA     CB0            cb2      1 \n"
    "//\n"
    "//\n"
    "//\n"
    "// Input signature:\n"
    "//\n"
    + signatureColumns +
    "// TEXCOORD                 0   xy          0     NONE   float   xy  \n"
    "//\n"
    "//\n"
    "// Output signature:\n"
    "//\n"
    + signatureColumns +
    "// SV_Target                0   xyzw        0   TARGET   float   xyzw\n"
    "//\n"
    "ps_5_1\n"
    "dcl_globalFlags refactoringAllowed\n"
    "dcl_constantbuffer CB0[2:2][1], immediateIndexed, space=0\n"
    "dcl_sampler S0[0:0], mode_default, space=0\n"
    "dcl_resource_texture2d (float,float,float,float) T0[0:3], space=1\n"
    "dcl_input_ps linear v0.xy\n"
    "dcl_output o0.xyzw\n"
    "dcl_temps 1\n"
    "sample_indexable(texture2d)(float,float,float,float) r0.xyzw, v0.xyxx, T0[2].xyzw, S0[0]\n"
    "mul o0.xyzw, r0.xyzw, CB0[2][0].xxxx\n"
    "ret \n";

// `text` with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// The number of the first line of `text` that begins with `start`.
std::size_t lineBeginning(const std::string& text, const std::string& start) {
    const std::vector<std::string> lines = testing::textLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return i + 1;
    return 0;
}

struct HeaderFault {
    const char* name;
    const std::string* listing;
    std::vector<std::pair<std::string, std::string>> edits;  // each `from` replaced by `to`
    std::string errorLine, noteLine;  // the beginnings of the lines they stand at
    const char* message;
};

void PrintTo(const HeaderFault& f, std::ostream* out) { *out << f.name; }

class HeaderTableFault : public ::testing::TestWithParam<HeaderFault> {};

// A declaration and a header table that disagree: one error, at the
// declaration (or at the row nothing declares), with one note at the
// other line.
TEST_P(HeaderTableFault, IsOneErrorWithANoteAtTheOtherLine) {
    const HeaderFault& f = GetParam();
    ASSERT_TRUE(checkText(toBytes(*f.listing), nullptr).empty()) << testing::listedDiagnostics(checkText(toBytes(*f.listing), nullptr));
    std::string text = *f.listing;
    for (const auto& [from, to] : f.edits) text = replaced(text, from, to);
    const auto diagnostics = checkText(toBytes(text), nullptr);
    ASSERT_EQ(diagnostics.size(), 1u) << testing::listedDiagnostics(diagnostics);
    const Diagnostic& d = diagnostics[0];
    EXPECT_NE(d.message.find(f.message), std::string::npos) << d.message;
    EXPECT_EQ(d.line, lineBeginning(text, f.errorLine)) << d.message;
    ASSERT_EQ(d.notes.size(), 1u) << d.message;
    EXPECT_EQ(d.notes[0].severity, Severity::note);
    EXPECT_EQ(d.notes[0].line, lineBeginning(text, f.noteLine)) << d.notes[0].message;
    EXPECT_GT(d.notes[0].column, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, HeaderTableFault,
    ::testing::Values(
        HeaderFault{"OutputWithoutRow", &withTables, {{"dcl_output o1.zw\n", "dcl_output o1.zw\ndcl_output o2.xyzw\n"}},
                    "dcl_output o2", "// Output signature:",
                    "o2 is declared, but the listing's output signature (line 23) has no row for register 2"},
        HeaderFault{"RowWithoutDeclaration", &withTables,
                    {{"// TEXCOORD                 1     zw        1     NONE   float     zw\n",
                      "// TEXCOORD                 1     zw        1     NONE   float     zw\n"
                      "// COLOR                    0   xyzw        2     NONE   float   xyzw\n"}},
                    "// COLOR", "vs_5_0", "the output signature's row for o2 (COLOR 0) writes .xyzw, but the program"},
        HeaderFault{"DeclarationAcrossRows", &withTables, {{"dcl_output o1.xy\ndcl_output o1.zw\n", "dcl_output o1.xyzw\n"}},
                    "dcl_output o1", "// TEXCOORD                 0",
                    "o1.xyzw is declared, but the listing's output signature gives register 1 in rows of their own: "
                    ".xy (line 28), .zw (line 29)"},
        HeaderFault{"DeclarationPastItsRow", &withTables, {{"dcl_input v1.xy\n", "dcl_input v1.xyzw\n"}}, "dcl_input v1",
                    "// NORMAL", "v1.xyzw is declared, but the listing's input signature gives register 1 only .xyz"},
        HeaderFault{"DeclarationNarrowerThanRow", &withTables, {{"dcl_input v0.xyzw\n", "dcl_input v0.xy\n"}},
                    "// POSITION", "dcl_input v0",
                    "the input signature's row for v0 (POSITION 0) reads .xyzw, but the program declares only .xy"},
        // The use tells a missing declaration; the row is its note.
        HeaderFault{"UseOfARowUndeclared", &withTables, {{"dcl_input v0.xyzw\n", ""}}, "mul o0", "// POSITION",
                    "v0 is not declared by a dcl_input"},
        HeaderFault{"ResourceOutsideBindings", &withTables,
                    {{"float) t0\n", "float) t1\n"}, {" t0.xyzw", " t1.xyzw"}}, "dcl_resource", "// Resource Bindings:",
                    "t1 is declared, but the listing's resource bindings (line 5) name no binding at t1"},
        HeaderFault{"SamplerOutsideBindings", &withTables,
                    {{"dcl_sampler s0,", "dcl_sampler s3,"}, {", s0,", ", s3,"}}, "dcl_sampler", "// Resource Bindings:",
                    "name no binding at s3"},
        HeaderFault{"ConstantBufferOutsideBindings", &withTables, {{"CB0[", "CB2["}, {"cb0[", "cb2["}},
                    "dcl_constantbuffer", "// Resource Bindings:", "name no binding at cb2"},
        HeaderFault{"RangeInAnotherSpace", &withRanges, {{"T0[0:3], space=1", "T0[0:3], space=2"}}, "dcl_resource",
                    "// textures", "T0 is declared as t0 to t3 in space 2, but its binding (line 10) is t0 to t3 in space 1"},
        HeaderFault{"RangeToTheEndOfItsSpace", &withRanges, {{"T0[0:3]", "T0[0:*]"}}, "dcl_resource", "// textures",
                    "T0 is declared as t0 on in space 1, but its binding (line 10) is t0 to t3 in space 1"},
        HeaderFault{"RangeIdOutsideBindings", &withRanges, {{"CB0[", "CB1["}}, "dcl_constantbuffer",
                    "// Resource Bindings:", "CB1 is declared, but the listing's resource bindings (line 5) name no range CB1"}),
    [](const auto& info) { return std::string(info.param.name); });

// What is not there checks nothing: a listing without its header (a
// stripped shader's), a table with a row that does not read (told by the
// header's reader), a hull shader that passes its control points through.
TEST(ValidateProgram, DeclarationsAreCheckedOnlyAgainstTablesThatAreThere) {
    const std::string extra = replaced(withTables, "dcl_output o1.zw\n", "dcl_output o1.zw\ndcl_output o2.xyzw\n");
    EXPECT_FALSE(checkText(toBytes(extra), nullptr).empty());
    const std::string stripped = extra.substr(extra.find("vs_5_0"));
    EXPECT_TRUE(checkText(toBytes(stripped), nullptr).empty()) << testing::listedDiagnostics(checkText(toBytes(stripped), nullptr));
    const std::string unreadable = replaced(extra, "POS   float", "PSO   float");
    EXPECT_TRUE(checkText(toBytes(unreadable), nullptr).empty())
        << testing::listedDiagnostics(checkText(toBytes(unreadable), nullptr));
    const std::string passThrough =
        "// Input signature:\n"
        "//\n"
        + signatureColumns +
        "// POSITION                 0   xyz         0     NONE   float   xyz \n"
        "//\n"
        "//\n"
        "// Output signature:\n"
        "//\n"
        + signatureColumns +
        "// POSITION                 0   xyz         0     NONE   float   xyz \n"
        "//\n"
        "hs_5_0\nhs_decls \ndcl_input_control_point_count 3\ndcl_output_control_point_count 3\n"
        "dcl_tessellator_domain domain_tri\ndcl_tessellator_partitioning partitioning_integer\n"
        "dcl_tessellator_output_primitive output_triangle_cw\nhs_fork_phase \nret \n";
    EXPECT_TRUE(checkText(toBytes(passThrough), nullptr).empty())
        << testing::listedDiagnostics(checkText(toBytes(passThrough), nullptr));
}

}  // namespace
}  // namespace tpfasm
