// The per-file assembly's diagnostics: each ordinary slip in a shader's
// text is an error at its line and column, and the text as shipped gives
// none. The shader is the demo's tint_ps (text and compiled container).
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <iterator>
#include <string>
#include <vector>

#include "check/assemble_checked.h"
#include "check/print_back.h"
#include "container/find_shader_chunk.h"
#include "disassembler/read_back.h"
#include "format/fields.h"
#include "base/split_lines.h"

namespace tpfasm {
namespace {

// Opens in binary mode so that line ends and container bytes arrive unchanged. A file that cannot
// be opened gives an empty buffer and no error, which is why the first test asserts that the demo
// text is not empty.
ByteBuffer readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return ByteBuffer(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ByteBuffer bytesOf(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }

// Read once, on the first call, and then shared as const, so a test that alters bytes must work on
// its own copy.
const ByteBuffer& demoText() {
    static const ByteBuffer text = readBytes(TPFASM_SOURCE_DIR "/demo/source/tint_ps.asm");
    return text;
}
const ByteBuffer& demoContainer() {
    static const ByteBuffer container = readBytes(TPFASM_SOURCE_DIR "/demo/DemoGame/Mark/tint_ps.bin");
    return container;
}

// The demo text with line `number` (1-based) replaced by `line`.
std::string withLine(std::size_t number, const std::string& line) {
    const LineList lines = splitLines(demoText().data(), demoText().size());
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i + 1 == number ? line : lines[i]) + "\n";
    return text;
}

// Joins both problem texts and the diagnostics into the message shown when an assertion fails. It
// is empty when the result has nothing to report.
std::string listed(const CheckedAssembly& result) {
    std::string out = result.containerProblem + result.readBackProblem;
    for (const Diagnostic& d : result.diagnostics) {
        out += "\n" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message;
    }
    return out;
}

TEST(AssembleChecked, TheDemoTextGivesNothingToSayAndItsContainer) {
    ASSERT_FALSE(demoText().empty());
    const CheckedAssembly result = assembleChecked(prepareToolText(demoText()), demoContainer());
    EXPECT_FALSE(result.hasErrors()) << listed(result);
    EXPECT_TRUE(result.diagnostics.empty()) << listed(result);
    // Stronger than a result without errors: the assembled container must equal the compiled one
    // byte for byte.
    EXPECT_EQ(result.container, demoContainer());
}

// A byte-order mark, CR-only and CR LF line ends read as the text does.
TEST(AssembleChecked, ByteOrderMarkAndLineEnds) {
    const std::string text(demoText().begin(), demoText().end());
    std::string cr = text, crlf;
    // LF and CR are one byte each, so this variant is changed in place, while CR LF makes the text
    // longer and is built anew.
    for (char& c : cr) c = c == '\n' ? '\r' : c;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& variant : {"\xEF\xBB\xBF" + text, cr, crlf, "\xEF\xBB\xBF" + cr}) {
        const CheckedAssembly result = assembleChecked(prepareToolText(bytesOf(variant)), demoContainer());
        EXPECT_TRUE(result.diagnostics.empty()) << listed(result);
        EXPECT_EQ(result.container, demoContainer());
    }
}

// One edit of the demo text and the first diagnostic it must give. Lines and columns count from 1.
struct Slip {
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    std::size_t line;
    std::string text;  // in place of that line
    // Points at the piece at fault: in "min o0.xyzw,r0.xyzw" column 12 is the comma itself, and in
    // "min o0.xyzw, r0.xqzw" column 18 is the q. A missing operand is placed one past the end, so
    // the 20 characters of "min o0.xyzw, r0.xyzw" give column 21.
    std::size_t column;
    const char* message;  // a part of the error's message
    std::size_t errorLine = 0;  // when not `line`
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the
// struct's bytes.
void PrintTo(const Slip& slip, std::ostream* out) { *out << slip.name; }

class TextSlip : public ::testing::TestWithParam<Slip> {};

TEST_P(TextSlip, IsAnErrorAtItsLineAndColumn) {
    const Slip& slip = GetParam();
    const CheckedAssembly result = assembleChecked(prepareToolText(bytesOf(withLine(slip.line, slip.text))), demoContainer());
    ASSERT_TRUE(result.hasErrors()) << listed(result);
    ASSERT_FALSE(result.diagnostics.empty()) << listed(result);
    const Diagnostic& first = result.diagnostics.front();
    EXPECT_EQ(first.severity, Severity::error);
    EXPECT_EQ(first.line, slip.errorLine != 0 ? slip.errorLine : slip.line) << listed(result);
    EXPECT_EQ(first.column, slip.column) << listed(result);
    EXPECT_NE(first.message.find(slip.message), std::string::npos) << listed(result);
    // One fault, one message: nothing that follows from it is told too.
    EXPECT_EQ(result.diagnostics.size(), 1u) << listed(result);
}

// Line 12 is "min o0.xyzw, r0.xyzw, cb0[1].xyzw", line 11
// "max r0.xyzw, r0.xyzw, l(0.000000, 0.000000, 0.000000, 0.000000)".
INSTANTIATE_TEST_SUITE_P(
    Demo, TextSlip,
    ::testing::Values(
        Slip{"NoBlankAfterComma", 12, "min o0.xyzw,r0.xyzw, cb0[1].xyzw", 12, "a blank must follow ','"},
        Slip{"UnknownRegisterType", 12, "min o0.xyzw, q0.xyzw, cb0[1].xyzw", 14, "unknown register type 'q0'"},
        Slip{"BadSwizzleLetter", 12, "min o0.xyzw, r0.xqzw, cb0[1].xyzw", 18, "bad swizzle 'xqzw'"},
        Slip{"FiveLetterSwizzle", 12, "min o0.xyzw, r0.xyzww, cb0[1].xyzw", 17, "one or four component letters"},
        Slip{"MaskOutOfOrder", 12, "min o0.zyx, r0.xyzw, cb0[1].xyzw", 9, "bad component mask 'zyx'"},
        Slip{"MaskOfColourLetters", 12, "min o0.rgb, r0.xyzw, cb0[1].xyzw", 8, "bad component mask 'rgb'"},
        Slip{"MissingOperand", 12, "min o0.xyzw, r0.xyzw", 21, "missing operand"},
        Slip{"ExtraOperand", 12, "min o0.xyzw, r0.xyzw, cb0[1].xyzw, r0.xyzw", 36, "extra operand 'r0.xyzw'"},
        Slip{"TrailingText", 12, "min o0.xyzw, r0.xyzw, cb0[1].xyzw junk", 35, "extra text 'junk'"},
        Slip{"UnreadableLiteral", 11, "max r0.xyzw, r0.xyzw, l(abc)", 25, "unreadable literal value 'abc'"},
        Slip{"LiteralWithTwoPoints", 11, "max r0.xyzw, r0.xyzw, l(1.0.0)", 25, "unreadable literal value '1.0.0'"},
        Slip{"NumberWithoutLiteral", 11, "max r0.xyzw, r0.xyzw, 1.0", 23, "a number is not an operand"},
        Slip{"ExponentWithoutPoint", 11, "max r0.xyzw, r0.xyzw, l(1e0)", 25, "unreadable literal value '1e0'"},
        Slip{"IntegerOnAFloatOperand", 11, "max r0.xyzw, r0.xyzw, l(1)", 25, "is not assembled as written"},
        Slip{"LiteralOfTwoValues", 11, "max r0.xyzw, r0.xyzw, l(1.0, 2.0)", 24, "one or four values"},
        // A missing comma is told as such, wherever it is missing.
        Slip{"MissingComma", 12, "min o0.xyzw r0.xyzw, cb0[1].xyzw", 13, "expected ',' before 'r0.xyzw'"},
        Slip{"MissingCommaBeforeNegation", 12, "min o0.xyzw, r0.xyzw -cb0[1].xyzw", 22, "expected ',' before '-cb0[1].xyzw'"},
        Slip{"MissingCommaBeforeAKeyword", 6, "dcl_constantbuffer CB0[2] immediateIndexed", 27,
             "expected ',' before 'immediateIndexed'"},
        Slip{"MissingCommaBeforeALiteral", 11, "max r0.xyzw, r0.xyzw l(0.000000, 0.000000, 0.000000, 0.000000)", 22,
             "expected ',' before 'l(0.000000, 0.000000, 0.000000, 0.000000)'"},
        Slip{"MissingCommaInALiteral", 11, "max r0.xyzw, r0.xyzw, l(0.000000, 0.000000 0.000000, 0.000000)", 44,
             "expected ',' before '0.000000'"},
        Slip{"LiteralNotClosed", 11, "max r0.xyzw, r0.xyzw, l(0.000000, 0.000000, 0.000000, 0.000000", 24,
             "a literal is written l(value) or l(x, y, z, w)"},
        Slip{"MisspelledName", 12, "minn o0.xyzw, r0.xyzw, cb0[1].xyzw", 1, "unknown instruction 'minn'"},
        Slip{"UnknownKeyword", 7, "dcl_input_ps lineer v0.xyzw", 14, "is not assembled as written"},
        Slip{"DeletedModelLine", 4, "", 1, "expected the shader-model line", 5},
        Slip{"OtherProgramType", 4, "vs_4_0", 1, "a vertex shader (vs_4_0) for a pixel shader's container"},
        Slip{"UnknownModel", 4, "xs_6_10", 1, "expected the shader-model line"},
        Slip{"ModelDigits", 4, "ps_5_00", 1, "unknown shader model"},
        Slip{"SecondModelLine", 5, "ps_5_0\ndcl_globalFlags refactoringAllowed", 1,
             "a second shader-model line: the program is ps_5_0 from line 4"},
        Slip{"MisspelledDeclaration", 9, "dcl_tmps 1", 1, "unknown instruction 'dcl_tmps'"},
        Slip{"DeletedDeclaration", 9, "", 5, "r0 is used, but no dcl_temps declares", 10},
        Slip{"UnclosedBlock", 9, "dcl_immediateConstantBuffer { { 1.0, 0, 0, 0},", 1, "never closed"},
        // A line marker inside a block is no line of it: the lines after it
        // keep their own numbers.
        Slip{"SlipInABlockPastALineMarker", 8,
             "dcl_output o0.xyzw\ndcl_immediateConstantBuffer { { 1.000000, 0, 0, 0},\n#line 3 \"a.fx\"\n"
             "{ 0, 0, abc, 0} }",
             9, "unreadable literal value 'abc'", 11}),
    [](const auto& info) { return std::string(info.param.name); });

// A block whose opening line was deleted: its rows are one fault, told at
// the first.
TEST(AssembleChecked, RowsOfABlockNeverOpenedAreOneFault) {
    const std::string text = withLine(9, "dcl_temps 1\n"
                                         "                              { 1.000000, 0, 0, 0},\n"
                                         "                              { 0, 1.000000, 0, 0},\n"
                                         "                              { 0, 0, 1.000000, 0} }");
    const CheckedAssembly result = assembleChecked(prepareToolText(bytesOf(text)), demoContainer());
    ASSERT_EQ(result.diagnostics.size(), 1u) << listed(result);
    EXPECT_EQ(result.diagnostics[0].line, 10u);
    EXPECT_EQ(result.diagnostics[0].column, 31u);
    EXPECT_NE(result.diagnostics[0].message.find("no block is open: its opening line is missing"), std::string::npos)
        << listed(result);
    EXPECT_EQ(result.linesNotAssembled, 3u);
}

TEST(AssembleChecked, EveryErrorIsListedInLineOrder) {
    std::string text = withLine(12, "minn o0.xyzw, r0.xyzw, cb0[1].xyzw");
    // Both texts are 20 characters long, so nothing else moves. If the demo text lacked the
    // searched piece, find would give npos and replace would throw.
    text = std::string(text).replace(text.find("mul r0.xyzw, v0.xyzw"), 20, "mul r0.xqzw, v0.xyzw");
    const CheckedAssembly result = assembleChecked(prepareToolText(bytesOf(text)), demoContainer());
    ASSERT_EQ(result.diagnostics.size(), 2u) << listed(result);
    EXPECT_EQ(result.diagnostics[0].line, 10u);
    EXPECT_EQ(result.diagnostics[1].line, 12u);
}

TEST(AssembleChecked, EmptyTextHasNoProgram) {
    const CheckedAssembly result = assembleChecked(ByteBuffer{}, demoContainer());
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics.front().line, 1u);
    EXPECT_NE(result.diagnostics.front().message.find("missing shader-model line"), std::string::npos);
    EXPECT_FALSE(result.readBackProblem.empty());
}

// After a line found wrong, the lines after it are read where that line's
// words end, and blocks that a line of unknown meaning may open or close
// are not judged up to the end of the phase or subroutine: a wrong line
// brings no second error of its own making.
TEST(CheckText, AWrongLineBringsNoFollowOnErrors) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> errors;  // "line: part of the message"
    };
    const std::string head = "ps_5_0\ndcl_sampler s0, mode_default\n"
                             "dcl_resource_texture2d (float,float,float,float) t0\ndcl_input_ps linear v1.xy\n"
                             "dcl_output o0.xyzw\ndcl_temps 1\n";
    const std::string sample = "sample_l_indexable(0,-1,0)(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, "
                               "t0.xyzw, s0, l(0.000000)\n";
    const std::string badTypes = "sample_l_indexable(0,-1,0)(texture2d)(flot,float,float,float) r0.xyzw, v1.xyxx, "
                                 "t0.xyzw, s0, l(0.000000)\n";
    const std::string tail = "mov o0.xyzw, r0.xyzw\nret\n";
    const Case cases[] = {
        {"an older release's groups", head + "if_nz v1.x\n" + sample + "endif\n" + tail, {}},
        {"words that do not decode", head + "if_nz v1.x\n" + badTypes + "loop\nbreakc_nz r0.x\nendloop\nendif\n" + tail,
         {"8: unknown register type '(flot,float,float,float)'"}},
        {"an opening line without words", head + "iff_nz v1.x\n" + sample + "endif\n" + tail,
         {"7: unknown instruction 'iff_nz'"}},
        {"a closing line without words", head + "if_nz v1.x\n" + sample + "endiff\n" + tail,
         {"9: unknown instruction 'endiff'"}},
        // The next subroutine is judged again.
        {"blocks after the next label", head + "iff_nz v1.x\nendif\nret\nlabel l0\nif_nz r0.x\nret\n",
         {"7: unknown instruction 'iff_nz'", "11: 'if_nz r0.x' is never closed: expected endif before 'ret' at line 12"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const Diagnostic& d : checkText(bytesOf(c.text), nullptr)) got.push_back(std::to_string(d.line) + ": " + d.message);
        ASSERT_EQ(got.size(), c.errors.size()) << c.name << ::testing::PrintToString(got);
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NE(got[k].find(c.errors[k]), std::string::npos) << c.name << ": " << got[k];
    }
}

// Printing back: blanks, the digits of a number and CB for cb are alike;
// anything else differs at the first piece that does.
TEST(PrintBack, ComparesMeaning) {
    EXPECT_FALSE(compareWithPrinted("mov  r0.x ,l(1.0)", "mov r0.x, l(1.000000)"));
    EXPECT_FALSE(compareWithPrinted("mov r0.x, l(0x3f800000)", "mov r0.x, l(1.000000)"));
    EXPECT_FALSE(compareWithPrinted("mul r0.x, r0.x, l(0.1234567)", "mul r0.x, r0.x, l(0.123457)"));
    EXPECT_FALSE(compareWithPrinted("dcl_constantbuffer cb0[2], immediateIndexed",
                                    "dcl_constantbuffer CB0[2], immediateIndexed"));
    EXPECT_FALSE(compareWithPrinted("dcl_input_ps_sgv v0.x, primitive_id", "dcl_input_ps_sgv constant v0.x, primitive_id"));
    const auto differs = compareWithPrinted("mul r0.x, r0.x, l(0.25)", "mul r0.x, r0.x, l(0.250001)");
    EXPECT_FALSE(differs);
    const auto sign = compareWithPrinted("mov r0.x, -r1.x", "mov r0.x, r1.x");
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->offset, 10u);
    const auto value = compareWithPrinted("mul r0.x, r0.x, l(2.5)", "mul r0.x, r0.x, l(1.500000)");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->offset, 18u);
    // Older releases leave "_aoffimmi" out or put the groups in another
    // order; a group of another kind is still a difference.
    const std::string newest =
        "sample_l_aoffimmi_indexable(0,-1,0)(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, "
        "l(0.000000)";
    EXPECT_FALSE(compareWithPrinted(
        "  sample_l_indexable(0,-1,0)(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, l(0.0)",
        newest));
    EXPECT_FALSE(compareWithPrinted(
        "sample_l_aoffimmi_indexable(texture2d)(float,float,float,float)(0,-1,0) r0.xyzw, v1.xyxx, t0.xyzw, s0, "
        "l(0.000000)",
        newest));
    EXPECT_FALSE(compareWithPrinted("sample(0,-3,0) r0.xyz, v1.xyxx, t0.xyzw, s0",
                                    "sample_aoffimmi(0,-3,0) r0.xyz, v1.xyxx, t0.xyzw, s0"));
    EXPECT_TRUE(compareWithPrinted(
        "sample_l_aoffimmi_indexable(0,-1,0)(texture2darray)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, "
        "s0, l(0.000000)",
        newest));
    EXPECT_TRUE(compareWithPrinted(
        "sample_l_indexable(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, l(0.000000)", newest));
    const auto dimension = compareWithPrinted("dcl_resource_texture2darray t0", "dcl_resource_texture2d t0");
    ASSERT_TRUE(dimension);
    EXPECT_EQ(dimension->offset, 20u);
}

// The read-back refuses what it must: a flipped checksum, a cut program, a
// wrong total size, a length word that is not the program's; the demo
// container reads back. What the caller knows already is not worked out
// again: a checksum just stored is not summed.
TEST(ReadBack, RefusesDamagedContainers) {
    EXPECT_EQ(containerReadBackProblem(demoContainer()), "");
    ByteBuffer checksum = demoContainer();
    checksum[5] ^= 1;
    EXPECT_EQ(containerReadBackProblem(checksum), "its checksum does not match its bytes");
    EXPECT_EQ(containerReadBackProblem(checksum, {.checksumStored = true}), "");
    ByteBuffer cut = demoContainer();
    cut.erase(cut.end() - 4, cut.end());
    EXPECT_NE(containerReadBackProblem(cut), "");
    EXPECT_EQ(containerReadBackProblem(ByteBuffer(demoContainer().begin(), demoContainer().begin() + 20)),
              "not a compiled-shader container");
    ByteBuffer total = demoContainer();
    total[24] ^= 4;
    EXPECT_EQ(containerReadBackProblem(total), "its total size is not its length");
    ByteBuffer padded = demoContainer();
    const auto shader = findShaderChunkSpan(padded);
    ASSERT_TRUE(shader);
    format::writeLe32(padded.data() + shader->dataOffset + 4, std::uint32_t(shader->dataSize / 4 - 1));
    EXPECT_NE(containerReadBackProblem(padded, {.checksumStored = true}).find("length word"), std::string::npos);
}

}  // namespace
}  // namespace tpfasm
