#include "rebuild/assemble_text.h"

#include <gtest/gtest.h>

#include "container/make_container.h"

namespace tpfasm {
namespace {

using testing::textBytes;
using namespace std::string_literals;

// Records every text handed to it. "ps_5_0" gives its version word, blank
// texts and texts that start with "none" give nothing, any other text one
// word: its length with a marker bit.
struct RecordingEncoder {
    std::vector<std::string> seen;
    TokenList operator()(std::string text) {
        seen.push_back(text);
        if (text == "ps_5_0") return {0x50};
        if (text.rfind("none", 0) == 0 || text.find_first_not_of(' ') == std::string::npos) return {};
        return {0x8000u | std::uint32_t(text.size())};
    }
};

AssembledText walk(const std::string& text, std::vector<std::string>& seen) {
    RecordingEncoder recorder;
    AssembledText out = assembleText(textBytes(text), [&](std::string t) { return recorder(std::move(t)); });
    seen = recorder.seen;
    return out;
}

struct WalkCase {
    const char* name;
    std::string text;
    std::vector<std::string> encoded;         // texts handed to the encoder, in order
    std::vector<std::size_t> withoutWords = {};
};

class TextWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TextWalk, HandsTheEncoderExactlyTheseTexts) {
    std::vector<std::string> seen;
    AssembledText out = walk(GetParam().text, seen);
    EXPECT_EQ(seen, GetParam().encoded);
    EXPECT_EQ(out.linesWithoutWords, GetParam().withoutWords);
    // The walk that only tells the texts tells the same, kept as they come.
    const ByteBuffer file = textBytes(GetParam().text);
    KeptTexts kept(file);
    std::vector<KeptText> places;
    forEachEncodedText(file, [&](std::string_view text, LineNumbers) { places.push_back(kept.keep(text)); });
    std::vector<std::string> told;
    for (const KeptText& place : places) told.emplace_back(kept[place]);
    EXPECT_EQ(told, GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TextWalk,
    ::testing::Values(
        WalkCase{"HeaderCommentsBlanksIndentedLinesAndLineMarkersAreSkipped",
                 "//\n// Generated\n\n   \n    ps_2_0\n\tdcl t0\n\n#line 4 \"a.fx\"\n    mov oC0, r0  // x<0>\n//x\n"
                 "ps_5_0\nret\n",
                 {"ps_5_0", "ret"}},
        WalkCase{"FirstUnindentedLineIsTheModelLineWhateverItSays", "garbage here\nps_5_0\n",
                 {"garbage here", "ps_5_0"}},
        WalkCase{"TrailingCommentGoesBlanksBeforeItStay", "ps_5_0\nmov r0.x, r1.x   // note\n",
                 {"ps_5_0", "mov r0.x, r1.x   "}},
        WalkCase{"CommentOnlyAndEmptyLinesAreSkipped", "ps_5_0\n// comment\n\n\nret\n", {"ps_5_0", "ret"}},
        // An indented comment leaves its blanks, so the line is not empty.
        WalkCase{"IndentedCommentLeavesItsBlanks", "ps_5_0\n  // comment\nret\n", {"ps_5_0", "  ", "ret"}},
        WalkCase{"TabsBecomeBlanksAndLeadingBlanksStay", "ps_5_0\n\tmov\tr0, r1\n  ret\n",
                 {"ps_5_0", " mov r0, r1", "  ret"}},
        WalkCase{"SingleSlashIsNoComment", "ps_5_0\ndiv r0, r1 / 2\n", {"ps_5_0", "div r0, r1 / 2"}},
        WalkCase{"NothingAfterAZeroByteIsLookedAt", "ps_5_0\nmov r0\0// x\t\n"s,
                 {"ps_5_0", "mov r0\0// x\t"s}},
        WalkCase{"CarriageReturnLineEnds", "ps_5_0\r\nret\r\n", {"ps_5_0", "ret"}},
        WalkCase{"BlockIsEncodedOnceJoinedByLineFeeds",
                 "ps_5_0\ndcl_immediateConstantBuffer { { 1, 2 },  // first\n\t{ 3, 4 },\n\n{ 5, 6 } }\nret\n",
                 {"ps_5_0", "dcl_immediateConstantBuffer { { 1, 2 },  \n { 3, 4 },\n\n{ 5, 6 } }", "ret"}},
        // A one-row block is printed on one line and is whole there; the
        // lines after it are lines of their own.
        WalkCase{"OneRowBlockOnOneLineIsWhole", "ps_5_0\nx { { 1 } }\nmov r0\ny } }\nret\n",
                 {"ps_5_0", "x { { 1 } }", "mov r0", "y } }", "ret"}},
        WalkCase{"OneRowBlockDropsABlockLeftOpen", "ps_5_0\na { {\nb\ndcl_immediateConstantBuffer { { 1, 2, 3, 4} }\nret\n",
                 {"ps_5_0", "dcl_immediateConstantBuffer { { 1, 2, 3, 4} }", "ret"}},
        // A closing line without an open block is encoded alone: the block
        // before it has had its words.
        WalkCase{"StrayCloseWithNoBlockBeforeIsEncodedAlone", "ps_5_0\nz } }\n", {"ps_5_0", "z } }"}},
        WalkCase{"StrayCloseAfterABlockIsEncodedAlone", "ps_5_0\na { {\nb } }\nc } }\nd } }\n",
                 {"ps_5_0", "a { {\nb } }", "c } }", "d } }"}},
        // Debug listings: "#line" markers, in the level-9 part above the
        // model line or at the start of a line below it, carry no program.
        WalkCase{"LineMarkersAreSkipped",
                 "#line 3 \"a.fx\"\nps_5_0\n#line 4\nmov r0\n   #line 5\nret  // ::main<0>\n",
                 {"ps_5_0", "mov r0", "ret  "}},
        WalkCase{"Level9ListingAboveTheModelLineIsSkipped",
                 "// Level9 shader bytecode:\n//\n    ps_2_0\n    dcl t0  // pin<0,1,2,3>\n\n"
                 "#line 111 \"C:\\x.fx\"\n    texld r0, t2, s0\nps_4_0\nret\n",
                 {"ps_4_0", "ret"}},
        // A brace or a '#' before a tab counts as one after it does.
        WalkCase{"MarksBeforeATabCount", "ps_5_0\na { {\t\nb } }\t\n#line 4\t\"a.fx\"\nret\n",
                 {"ps_5_0", "a { { \nb } } ", "ret"}},
        // A shader message's text is one line as written: no block opens
        // at its "{ {", its "//" and tabs stay; a comment may follow it.
        WalkCase{"MessageTextIsKeptWhole", "ps_5_0\nprintf \"{ { //\t\", r0.x  // note\n  errorf \"a//b\"\nret\n",
                 {"ps_5_0", "printf \"{ { //\t\", r0.x  ", "  errorf \"a//b\"", "ret"}},
        WalkCase{"UnclosedBlockIsDropped", "ps_5_0\nret\na { {\nb\n", {"ps_5_0", "ret"}},
        WalkCase{"LinesWithoutWordsAreNumbered",
                 "//\nps_5_0\nnone 1\nret\nnone { {\n1\n} }\nnone again } }\n",
                 {"ps_5_0", "none 1", "ret", "none { {\n1\n} }", "none again } }"},
                 {3, 5, 8}},
        WalkCase{"BlankLinesWithoutWordsAreNotNoted", "ps_5_0\nnone\n\t// comment\n", {"ps_5_0", "none", " "}, {2}},
        WalkCase{"ModelLineWithoutWordsIsNumbered", "none_5_0\nret\n", {"none_5_0", "ret"}, {1}},
        WalkCase{"EmptyText", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextWalk, ModelLineIsFollowedByTheLengthPlaceholder) {
    std::vector<std::string> seen;
    AssembledText out = walk("// header\nps_5_0\nret\nnone\nret\n", seen);
    EXPECT_TRUE(out.headerSeen);
    EXPECT_EQ(out.program, (TokenList{0x50, 0, 0x8003, 0x8003}));
}

TEST(TextWalk, WithoutModelLineTheProgramIsEmpty) {
    std::vector<std::string> seen;
    AssembledText out = walk("//\n  indented\n\n", seen);
    EXPECT_FALSE(out.headerSeen);
    EXPECT_TRUE(out.program.empty());
    EXPECT_TRUE(seen.empty());
}

TEST(TextWalk, ModelLineWithoutWordsLeavesOnlyThePlaceholder) {
    std::vector<std::string> seen;
    EXPECT_EQ(walk("none\n", seen).program, (TokenList{0}));
}

// The cleaning reads eight bytes at a time, so a tab, a slash, a "//" or
// a zero byte is put at every position of lines of every length around
// that size, beside the bytes that a wrongly read word would take for them
// ('.' after '/', 0x08 after a tab, 0x01 after a zero byte), and the
// result is held against the rule taken a byte at a time.
TEST(LineCleaning, AgreesWithTheByteRuleAtEveryPosition) {
    const auto byTheRule = [](std::string line) {
        for (std::size_t i = 0; i < line.size() && line[i] != '\0'; ++i) {
            if (line[i] == '\t') line[i] = ' ';
            if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') {
                line.resize(i);
                break;
            }
        }
        return line;
    };
    const std::vector<std::string> marks = {"\t", "/", "//", "\0"s, "/.", "\t\x08", "\0\x01"s, "\t/", "/\t/", "\t\0//"s};
    std::size_t checked = 0;
    for (std::size_t length = 0; length <= 26; ++length) {
        const std::string plain = std::string("mov r0.xyzw, l(1.0, 2.0, 3.0)").substr(0, length);
        for (const std::string& mark : marks) {
            for (std::size_t at = 0; at + mark.size() <= length; ++at) {
                for (const std::string& second : {""s, "\t"s, "/"s}) {
                    std::string line = plain;
                    line.replace(at, mark.size(), mark);
                    if (!second.empty() && length > 0) line[(at * 7 + 5) % length] = second[0];
                    EXPECT_EQ(cleanAssemblyLine(line), byTheRule(line)) << ::testing::PrintToString(line);
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 1000u);
}

// The walk looks for block marks and line markers only in lines where the
// cleaning saw a brace or a '#', so they are put at every position of lines
// around the cleaning's step sizes, behind a single slash or a tab too, and
// the block must be gathered and closed and the marker skipped all the same.
TEST(LineCleaning, BlockMarksAndLineMarkersAreSeenAtEveryPosition) {
    std::size_t checked = 0;
    for (std::size_t pad = 0; pad <= 40; ++pad) {
        for (const std::string& before : {""s, "/"s, "\t"s, "a/b\t"s}) {
            for (std::size_t after = 0; after <= 20; after += 5) {
                const std::string open = before + std::string(pad, 'x') + "{ {" + std::string(after, 'y');
                const std::string close = std::string(pad, ' ') + before + "} }" + std::string(after, 'z');
                std::vector<std::string> seen;
                walk("ps_5_0\n" + open + "\n" + close + "\nret\n", seen);
                const std::vector<std::string> wanted = {"ps_5_0", cleanAssemblyLine(open) + "\n" + cleanAssemblyLine(close),
                                                         "ret"};
                EXPECT_EQ(seen, wanted) << ::testing::PrintToString(open);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 500u);
    // Line markers are looked for in the same lines, after blanks of any length.
    for (std::size_t pad = 0; pad <= 40; ++pad) {
        std::vector<std::string> seen;
        walk("ps_5_0\n" + std::string(pad, ' ') + "#line 12 \"a.fx\"\nret\n", seen);
        EXPECT_EQ(seen, (std::vector<std::string>{"ps_5_0", "ret"})) << pad;
    }
}

// Parts of the file are kept as places in it; copies (of every size, more
// than fill a block) read back as they were, while more are kept.
TEST(KeptTexts, PartsOfTheFileAndCopiesReadBackAsKept) {
    const ByteBuffer file = textBytes("ps_5_0\nmov r0.x, r1.x\nret\n");
    const std::string_view whole(reinterpret_cast<const char*>(file.data()), file.size());
    KeptTexts kept(file);
    const KeptText part = kept.keep(whole.substr(7, 14));
    EXPECT_EQ(part.at, 7u);
    std::vector<std::pair<KeptText, std::string>> copies;
    for (std::size_t k = 0; k < 3000; ++k) {
        const std::string copy(k == 1500 ? 100000 : k % 97, char('a' + k % 26));
        copies.emplace_back(kept.keep(copy), copy);
        EXPECT_EQ(kept[copies.front().first], copies.front().second);
    }
    for (const auto& [place, copy] : copies) EXPECT_EQ(kept[place], copy);
    EXPECT_EQ(kept[part], "mov r0.x, r1.x");
}

}  // namespace
}  // namespace tpfasm
