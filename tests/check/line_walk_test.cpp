// Which lines of a disassembly text are checked, with which tokens.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/split_lines.h"
#include "check/file_context.h"
#include "check/line_walk.h"
#include "check/small_random.h"
#include "rebuild/assemble_text.h"

namespace tpfasm {
namespace {

using Checked = std::vector<std::pair<std::string, TokenList>>;

// Records every check and marks the text it returns.
struct Recorder {
    Checked seen;
    LineCheck check() {
        return [this](std::string text, TokenList reference) {
            seen.emplace_back(text, reference);
            return "<" + text + ">";
        };
    }
};

const std::string icbRow = "                              { 5, 6, 7, 8} }";

TEST(LineWalk, TakesEachLinesTokens) {
    LineList lines{"//",
                   "// Level9 shader bytecode:",
                   "",
                   "    ps_2_0",
                   "",
                   "#line 3 \"a.fx\"",
                   "    mov oC0, r0  // ::main<0,1,2,3>",
                   "ps_5_0",
                   "dcl_globalFlags refactoringAllowed",
                   "",
                   "dcl_immediateConstantBuffer { { 1, 2, 3, 4},",
                   icbRow,
                   "mov r0.x, l(1.000000)",
                   "undecipherable custom data",
                   "add r0.x, r0.x, r0.x",
                   "ret",
                   "// Approximately 3 instruction slots used"};
    const TokenList program{0x00000050, 24,
                            0x0100086A,
                            0x00001835, 10, 1, 2, 3, 4, 5, 6, 7, 8,
                            0x04000036, 0x00100012, 0x00004001, 0x3F800000,
                            0x00000035, 4, 0x00000007, 0x00FF0000,
                            0x04000000, 1, 2, 3,
                            0x0100003E};
    Recorder r;
    checkLines(lines, program, r.check());
    const Checked expected{
        {"ps_5_0", {0x00000050}},
        {"dcl_globalFlags refactoringAllowed", {0x0100086A}},
        {"dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n" + icbRow,
         {0x00001835, 10, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"mov r0.x, l(1.000000)", {0x04000036, 0x00100012, 0x00004001, 0x3F800000}},
        {"add r0.x, r0.x, r0.x", {0x04000000, 1, 2, 3}},
        {"ret", {0x0100003E}},
    };
    EXPECT_EQ(r.seen, expected);
    const LineList result{"//",
                          "// Level9 shader bytecode:",
                          "",
                          "    ps_2_0",
                          "",
                          "#line 3 \"a.fx\"",
                          "    mov oC0, r0  // ::main<0,1,2,3>",
                          "<ps_5_0>",
                          "<dcl_globalFlags refactoringAllowed>",
                          "",
                          "<dcl_immediateConstantBuffer { { 1, 2, 3, 4},",
                          icbRow + ">",
                          "<mov r0.x, l(1.000000)>",
                          "",
                          "<add r0.x, r0.x, r0.x>",
                          "<ret>",
                          "// Approximately 3 instruction slots used"};
    EXPECT_EQ(lines, result);
}

// "#line" markers of debug listings carry no program: skipped like
// comments, above the model line (in the level-9 part) and below it, and
// a comment after an instruction is no part of the instruction's text: it
// stays after the checked text.
TEST(LineWalk, SkipsLineMarkersAndKeepsCommentsAfterInstructions) {
    LineList lines{"#line 3 \"a.hlsl\"",       "    ps_2_0",
                   "vs_4_0",                     "#line 12 \"a.hlsl\"",
                   "mov o0.xyzw, v0.xyzw  // o0.x <- Out.x", "  #line 13",
                   "ret"};
    Recorder r;
    checkLines(lines, {0x00010040, 6, 0x03000036, 1, 2, 0x0100003E}, r.check());
    const Checked expected{
        {"vs_4_0", {0x00010040}},
        {"mov o0.xyzw, v0.xyzw", {0x03000036, 1, 2}},
        {"ret", {0x0100003E}},
    };
    EXPECT_EQ(r.seen, expected);
    EXPECT_EQ(lines, (LineList{"#line 3 \"a.hlsl\"", "    ps_2_0", "<vs_4_0>", "#line 12 \"a.hlsl\"",
                               "<mov o0.xyzw, v0.xyzw>  // o0.x <- Out.x", "  #line 13", "<ret>"}));
}

// A one-row block is printed on one line, whole: it is checked there with
// its custom-data instruction, and the lines after it are lines of their
// own.
TEST(LineWalk, OneRowBlockOnOneLineIsWhole) {
    LineList lines{"ps_4_0", "dcl_immediateConstantBuffer { { 1, 2, 3, 4} }", "", "mov r0.x, r1.x", "ret"};
    Recorder r;
    checkLines(lines, {0x40, 12, 0x00001835, 6, 1, 2, 3, 4, 0x03000036, 1, 2, 0x0100003E}, r.check());
    const Checked expected{
        {"ps_4_0", {0x40}},
        {"dcl_immediateConstantBuffer { { 1, 2, 3, 4} }", {0x00001835, 6, 1, 2, 3, 4}},
        {"mov r0.x, r1.x", {0x03000036, 1, 2}},
        {"ret", {0x0100003E}},
    };
    EXPECT_EQ(r.seen, expected);
    EXPECT_EQ(lines[1], "<dcl_immediateConstantBuffer { { 1, 2, 3, 4} }>");
    EXPECT_EQ(lines[3], "<mov r0.x, r1.x>");
}

// A closing line without an open block replaces itself alone, never the
// lines of earlier instructions.
TEST(LineWalk, StrayBlockEndIsCheckedAlone) {
    LineList lines{"ps_4_0", "dcl_immediateConstantBuffer { { 1, 2, 3, 4},", "{ 5, 6, 7, 8} }",
                   "mov r0.x, r1.x", "{ 9, 9, 9, 9} }"};
    Recorder r;
    checkLines(lines, {0x40, 17, 0x00001835, 10, 1, 2, 3, 4, 5, 6, 7, 8, 0x05000036, 1, 2, 3, 4,
                       0x00001835, 6, 9, 9, 9, 9},
               r.check());
    ASSERT_EQ(r.seen.size(), 4u);
    EXPECT_EQ(r.seen[3], (std::pair<std::string, TokenList>{"{ 9, 9, 9, 9} }", {0x00001835, 6, 9, 9, 9, 9}}));
    EXPECT_EQ(lines[3], "<mov r0.x, r1.x>");
    EXPECT_EQ(lines[4], "<{ 9, 9, 9, 9} }>");
}

// A comment inside a block is not part of it and keeps its place.
TEST(LineWalk, CommentInsideABlockKeepsItsPlace) {
    LineList lines{"ps_4_0", "dcl_immediateConstantBuffer { { 1, 2, 3, 4},", "// note", "{ 5, 6, 7, 8} }"};
    Recorder r;
    checkLines(lines, {0x40, 12, 0x00001835, 10, 1, 2, 3, 4, 5, 6, 7, 8}, r.check());
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[1].first, "dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n{ 5, 6, 7, 8} }");
    EXPECT_EQ(lines, (LineList{"<ps_4_0>", "<dcl_immediateConstantBuffer { { 1, 2, 3, 4},", "// note",
                               "{ 5, 6, 7, 8} }>"}));
}

// A checked block that comes back with fewer lines ends at the closing
// line; with more, the lines above the text are not written.
TEST(LineWalk, BlockResultOfAnotherLengthEndsAtTheClosingLine) {
    for (const std::string& result : {std::string("X"), std::string("A\nB\nC\nD\nE")}) {
        LineList lines{"ps_4_0", "dcl_immediateConstantBuffer { { 1, 2, 3, 4},", "{ 5, 6, 7, 8} }"};
        checkLines(lines, {0x40, 12, 0x00001835, 10, 1, 2, 3, 4, 5, 6, 7, 8},
                   [&](std::string text, TokenList) { return text.starts_with("ps_") ? text : result; });
        if (result == "X")
            EXPECT_EQ(lines, (LineList{"ps_4_0", "dcl_immediateConstantBuffer { { 1, 2, 3, 4},", "X"}));
        else
            EXPECT_EQ(lines, (LineList{"C", "D", "E"}));
    }
}

// Text and program that disagree: nothing is taken past the program's end.
TEST(LineWalk, NeverPassesTheEndOfTheProgram) {
    LineList lines{"ps_4_0", "add r0.x, r0.x, r0.x", "ret", "dcl_immediateConstantBuffer { { 1, 2, 3, 4},",
                   "{ 5, 6, 7, 8} }", "undecipherable custom data"};
    Recorder r;
    checkLines(lines, {0x40, 9, 0x07000000, 1}, r.check());
    const Checked expected{
        {"ps_4_0", {0x40}},
        {"add r0.x, r0.x, r0.x", {0x07000000, 1}},
        {"ret", {}},
        {"dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n{ 5, 6, 7, 8} }", {}},
    };
    EXPECT_EQ(r.seen, expected);
    EXPECT_EQ(lines.back(), "");
}

TEST(LineWalk, CustomDataSkipStopsAtTheEnd) {
    LineList lines{"cs_5_0", "undecipherable custom data", "ret"};
    Recorder r;
    checkLines(lines, {0x00050050, 6, 0x00000035, 0x7FFFFFFF, 0, 0}, r.check());
    EXPECT_EQ(r.seen, (Checked{{"cs_5_0", {0x00050050}}, {"ret", {}}}));
}

// A custom-data opcode whose length field is set is taken whole, without
// the skip.
TEST(LineWalk, CustomDataWithLengthIsNotSkippedFurther) {
    LineList lines{"cs_5_0", "undecipherable custom data", "ret"};
    Recorder r;
    checkLines(lines, {0x00050050, 6, 0x02000035, 0, 0x0100003E}, r.check());
    EXPECT_EQ(r.seen, (Checked{{"cs_5_0", {0x00050050}}, {"ret", {0x0100003E}}}));
}

// A shader message is a custom-data block: 0 in its length field, its length
// in the next word. The lines after it keep their own tokens, so that their
// literals are never "repaired" to another instruction's values.
TEST(LineWalk, ShaderMessageBlockIsTakenWhole) {
    LineList lines{"ps_5_0", "printf \"%d\", r0.x", "mov r0.x, l(1.000000)", "ret"};
    const TokenList message{0x00002035, 5, 0x04000000, 0x0000000B, 0x00100012};
    TokenList program{0x00000050, 0};
    program.insert(program.end(), message.begin(), message.end());
    program.insert(program.end(), {0x04000036, 0x00100012, 0x00004001, 0x3F800000, 0x0100003E});
    program[1] = std::uint32_t(program.size());
    Recorder r;
    checkLines(lines, program, r.check());
    EXPECT_EQ(r.seen, (Checked{{"ps_5_0", {0x00000050}},
                               {"printf \"%d\", r0.x", message},
                               {"mov r0.x, l(1.000000)", {0x04000036, 0x00100012, 0x00004001, 0x3F800000}},
                               {"ret", {0x0100003E}}}));
}

// Checks for the walk over a whole text, which takes a plain function.
void markText(FileContext&, std::string_view text, std::span<const std::uint32_t>, ByteBuffer& out) {
    appendText(out, "<");
    appendText(out, text);
    appendText(out, ">");
}

// A block comes back with more lines than it was gathered from, a line
// with trailing blanks.
void growBlocks(FileContext& context, std::string_view text, std::span<const std::uint32_t> reference, ByteBuffer& out) {
    if (text.find('\n') == std::string_view::npos) return markText(context, text, reference, out);
    appendText(out, "A\nB  \nC\r\nD\nE");
}

// A block comes back as one line.
void shrinkBlocks(FileContext& context, std::string_view text, std::span<const std::uint32_t> reference, ByteBuffer& out) {
    if (text.find('\n') == std::string_view::npos) return markText(context, text, reference, out);
    appendText(out, "X");
}

std::string checkedText(std::string_view text, const TokenList& program, AppendCheckedText* check) {
    ByteBuffer out;
    FileContext context;
    checkText(text, program, check, context, out);
    return std::string(out.begin(), out.end());
}

// The same check through the walk over lines held one per string.
std::string checkedLines(std::string_view text, const TokenList& program, AppendCheckedText* check) {
    LineList lines = splitLines(text);
    FileContext context;
    checkLines(lines, program, [&](std::string line, TokenList reference) {
        ByteBuffer out;
        check(context, line, reference, out);
        return std::string(out.begin(), out.end());
    });
    std::string joined;
    for (const std::string& line : lines) joined += line + "\n";
    return joined;
}

// The walk over a text writes the lines as splitLines divides and trims
// them, each checked one where the check put it; a block whose result has
// another number of lines goes back over lines already written, up to
// lines above the block.
TEST(LineWalk, TextWalkWritesTheLinesInPlace) {
    const std::string text =
        "// head \r\nps_4_0\r\n\n  #line 2\ndcl_immediateConstantBuffer { { 1, 2, 3, 4},\n// in\n"
        "{ 5, 6, 7, 8} }  \nmov r0.x, r1.x  // r0 \nundecipherable custom data\nret\n\0tail";
    const TokenList program{0x40, 20, 0x00001835, 10, 1, 2, 3, 4, 5, 6, 7, 8, 0x03000036, 1, 2, 0x00000035,
                            0x01000000, 0x0100003E};
    EXPECT_EQ(checkedText(text, program, markText),
              "// head\n<ps_4_0>\n\n  #line 2\n<dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n// in\n"
              "{ 5, 6, 7, 8} }>\n<mov r0.x, r1.x>  // r0\n\n<ret>\n");
    EXPECT_EQ(checkedText(text, program, growBlocks),
              "// head\n<ps_4_0>\nA\nB\nC\nD\nE\n<mov r0.x, r1.x>  // r0\n\n<ret>\n");
    EXPECT_EQ(checkedText(text, program, shrinkBlocks),
              "// head\n<ps_4_0>\n\n  #line 2\ndcl_immediateConstantBuffer { { 1, 2, 3, 4},\n// in\n"
              "X\n<mov r0.x, r1.x>  // r0\n\n<ret>\n");
}

// Texts and programs that have nothing to do with each other: the walk
// over the text writes what the walk over its lines leaves, whatever the
// check gives back for a block.
TEST(LineWalk, TextWalkMatchesTheLineWalk) {
    testing::SmallRandom next(4242);
    const std::string kinds[] = {"", "//", "ps_5_0", " x", "{ {", "} }", "{ { } }", "undecipherable custom data",
                                 "mov r0.x, r1.x", "#line 3", "add r0.x, r0.x  // c", "x \r", "  "};
    AppendCheckedText* const checks[] = {markText, growBlocks, shrinkBlocks};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::uint32_t n = next(14); n > 0; --n) text += kinds[next(13)] + "\n";
        TokenList program;
        for (std::uint32_t n = next(14); n > 0; --n) program.push_back(next(2) ? next(4) << 24 : next(0x7FFFFFFF));
        AppendCheckedText* const check = checks[next(3)];
        ASSERT_EQ(checkedText(text, program, check), checkedLines(text, program, check)) << text;
    }
}

// A comment, a line marker or a block's end is seen wherever it stands in
// a line, short or long.
TEST(LineWalk, MarksAnywhereInALineAreSeen) {
    for (std::size_t pad = 0; pad < 20; ++pad) {
        const std::string code(pad + 1, 'a');
        LineList lines{"ps_4_0", code + "  // c", std::string(pad, ' ') + "#line 3", code + " } }", code};
        Recorder r;
        checkLines(lines, {0x40, 12, 0x01000001, 0x00001835, 3, 9, 0x01000002}, r.check());
        EXPECT_EQ(r.seen, (Checked{{"ps_4_0", {0x40}},
                                   {code, {0x01000001}},
                                   {code + " } }", {0x00001835, 3, 9}},
                                   {code, {0x01000002}}}))
            << pad;
        EXPECT_EQ(lines[1], "<" + code + ">  // c") << pad;
        EXPECT_EQ(lines[2], std::string(pad, ' ') + "#line 3") << pad;
    }
}

// Comments, tabs and marks inside comments as the rebuild reads them: a
// comment after the model line or after a block's row is no part of the
// text checked and goes back after it; a block mark in a comment opens
// nothing; a line marker indented by a tab, and an indented comment, take
// no words.
TEST(LineWalk, CommentsAndTabsAreReadAsTheRebuildReadsThem) {
    LineList lines{"\tps_2_0",
                   "ps_4_0  // model",
                   "mov r0.x, r1.x  // { {",
                   "\t#line 4",
                   "  // note",
                   "dcl_immediateConstantBuffer { { 1, 2, 3, 4},  // row 0",
                   "{ 5, 6, 7, 8} }",
                   "ret // } }"};
    Recorder r;
    checkLines(lines, {0x40, 17, 0x03000036, 1, 2, 0x00001835, 10, 1, 2, 3, 4, 5, 6, 7, 8, 0x0100003E}, r.check());
    const Checked expected{
        {"ps_4_0", {0x40}},
        {"mov r0.x, r1.x", {0x03000036, 1, 2}},
        {"dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n{ 5, 6, 7, 8} }", {0x00001835, 10, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"ret", {0x0100003E}},
    };
    EXPECT_EQ(r.seen, expected);
    EXPECT_EQ(lines, (LineList{"\tps_2_0", "<ps_4_0>  // model", "<mov r0.x, r1.x>  // { {", "\t#line 4", "  // note",
                               "<dcl_immediateConstantBuffer { { 1, 2, 3, 4},  // row 0", "{ 5, 6, 7, 8} }>",
                               "<ret> // } }"}));
}

// The check and the rebuild walk a text the same way: the texts the check
// is handed are those the rebuild encodes, but for what each keeps of a
// line (the rebuild makes tabs blanks and keeps the blanks before a
// comment) and the lines that stand for no words (blanks alone, data the
// listing cannot show, which only the check knows by its text).
TEST(LineWalk, CheckAndRebuildHandOnTheSameTexts) {
    const auto normal = [](std::string_view text) {
        std::string out;
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string line(text.substr(start, end - start));
            for (char& c : line) c = c == '\t' ? ' ' : c;
            line.erase(line.find_last_not_of(' ') + 1);
            out += line + (end < text.size() ? "\n" : "");
            start = end + 1;
        }
        return out;
    };
    testing::SmallRandom next(2424);
    const std::string kinds[] = {"", "//", "ps_5_0", " x", "{ {", "} }", "{ { } }", "undecipherable custom data",
                                 "mov r0.x, r1.x", "#line 3", "\t#line 4", "add r0.x  // c { {", "x\t{\t{", "  // d",
                                 "\t", "ps_4_0 // m", "y } }  // e", "printf \"{ {\", r0.x", "a\tb // } }"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::uint32_t n = next(14); n > 0; --n) text += kinds[next(19)] + "\n";
        std::vector<std::string> checked;
        LineList lines = splitLines(text);
        checkLines(lines, {}, [&](std::string line, TokenList) {
            if (line != "undecipherable custom data") checked.push_back(normal(line));
            return line;
        });
        std::vector<std::string> encoded;
        assembleText(ByteBuffer(text.begin(), text.end()), [&](std::string line) {
            if (line.find_first_not_of(' ') != std::string::npos && line != "undecipherable custom data")
                encoded.push_back(normal(line));
            return TokenList{};
        });
        ASSERT_EQ(checked, encoded) << ::testing::PrintToString(text);
    }
}

TEST(LineWalk, NoLines) {
    LineList lines;
    Recorder r;
    checkLines(lines, {0x40, 2}, r.check());
    EXPECT_TRUE(r.seen.empty());
}

}  // namespace
}  // namespace tpfasm

namespace tpfasm {
namespace {

// Lines and programs that have nothing to do with each other: every line
// is still visited in order and no word outside the program is taken.
TEST(LineWalk, ArbitraryLinesAndProgramsStayInBounds) {
    testing::SmallRandom next(777);
    const std::string kinds[] = {"", "//", "ps_5_0", " x", "{ {", "} }", "{ { } }", "undecipherable custom data",
                                 "mov r0.x, r1.x", "#line 3"};
    for (int round = 0; round < 5000; ++round) {
        LineList lines;
        for (std::uint32_t n = next(12); n > 0; --n) lines.push_back(kinds[next(10)]);
        TokenList program;
        for (std::uint32_t n = next(12); n > 0; --n) program.push_back(next(2) ? next(4) << 24 : next(0x7FFFFFFF));
        std::size_t taken = 0;
        checkLines(lines, program, [&](std::string text, TokenList reference) {
            taken += reference.size();
            return text;
        });
        EXPECT_LE(taken, program.size());
    }
}

}  // namespace
}  // namespace tpfasm
