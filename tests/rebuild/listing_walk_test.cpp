// The one walk over a listing's lines, which the rebuild and the check
// share: how a text is divided and cleaned in one pass over its bytes, and
// what the walk tells its caller about each line.
#include "rebuild/listing_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/split_lines.h"
#include "rebuild/assemble_text.h"

namespace tpfasm {
namespace {

using namespace std::string_literals;

std::vector<listing::Line> linesOf(const std::string& text, std::vector<std::string>& cleaned) {
    listing::TextLines source(text);
    std::vector<listing::Line> lines;
    cleaned.clear();
    for (listing::Line line; source.next(line);) {
        lines.push_back(line);
        cleaned.emplace_back(line.cleaned);  // a tab's copy lasts until the next line
    }
    return lines;
}

// The division and the cleaning in one pass, against splitLines and the
// cleaning of one line (which LineCleaning holds to the byte rule), with
// line feeds, stops (tab, slash, zero byte) and marks (braces, '#') on
// both sides of the sixteen- and eight-byte steps. A line whose cleaned
// text holds a mark is never taken as one without.
TEST(ListingLines, OnePassAgreesWithSplittingAndCleaningOneLine) {
    const std::string bytes = "\t/#{}\0\r "s;
    std::size_t checked = 0;
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t feed = 0; feed <= length; feed += (length > 20 ? 3 : 1)) {
            for (std::size_t place = 0; place < length; place += 2) {
                for (const char put : bytes) {
                    for (const bool doubled : {false, true}) {
                        std::string text(length, 'x');
                        if (place != feed) text[place] = put;
                        if (doubled && place + 1 < length && place + 1 != feed) text[place + 1] = put;
                        if (feed < length) text[feed] = '\n';
                        std::vector<std::string> cleaned;
                        const std::vector<listing::Line> lines = linesOf(text, cleaned);
                        const LineList split = splitLines(text);
                        ASSERT_EQ(lines.size(), split.size()) << ::testing::PrintToString(text);
                        for (std::size_t k = 0; k < lines.size(); ++k) {
                            ASSERT_EQ(lines[k].written, split[k]) << ::testing::PrintToString(text);
                            ASSERT_EQ(cleaned[k], cleanAssemblyLine(split[k])) << ::testing::PrintToString(text);
                            ASSERT_EQ(lines[k].number, k + 1);
                            if (cleaned[k].find_first_of("{}#") != std::string::npos) {
                                ASSERT_TRUE(lines[k].mayHoldMark) << ::testing::PrintToString(text);
                            }
                        }
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 20000u);
}

TEST(ListingLines, ACommentAndTheCodeBeforeIt) {
    const std::string text = "mov r0.x, r1.x   // a note\n\tadd r0, r1 // b\nret\n// c\n";
    std::vector<std::string> cleaned;
    const std::vector<listing::Line> lines = linesOf(text, cleaned);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].code(), "mov r0.x, r1.x");
    EXPECT_EQ(lines[0].afterCode(), "   // a note");
    EXPECT_EQ(cleaned[0], "mov r0.x, r1.x   ");
    EXPECT_EQ(lines[1].code(), "\tadd r0, r1");  // the code as written, its tab kept
    EXPECT_EQ(cleaned[1], " add r0, r1 ");
    EXPECT_EQ(lines[2].code(), "ret");
    EXPECT_EQ(lines[2].afterCode(), "");
    EXPECT_EQ(lines[3].code(), "");
}

// What the walk tells its caller, one entry per call: P passed, M model
// line, I instruction, L line of a block, B a whole block (its text and
// its lines).
struct Recorder {
    std::vector<std::string> seen;
    void passed(const listing::Line& line) { note("P", line); }
    void modelLine(const listing::Line& line) { note("M", line); }
    void instruction(const listing::Line& line) { note("I", line); }
    void blockLine(const listing::Line& line) { note("L", line); }
    static std::string_view blockText(const listing::Line& line) { return line.cleaned; }
    void block(std::string_view text, listing::LineNumbers lines) {
        std::string entry = "B " + std::string(text) + " @";
        for (const std::size_t n : lines) entry += " " + std::to_string(n);
        seen.push_back(entry);
    }
    void note(const char* kind, const listing::Line& line) {
        seen.push_back(std::string(kind) + " " + std::string(line.cleaned));
    }
};

struct WalkCase {
    const char* name;
    std::string text;
    std::vector<std::string> seen;
    std::size_t openBlock = 0;
};

class ListingWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ListingWalk, TellsTheCallerEveryLine) {
    listing::TextLines source(GetParam().text);
    Recorder recorder;
    EXPECT_EQ(listing::walkListing(source, recorder), GetParam().openBlock);
    EXPECT_EQ(recorder.seen, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ListingWalk,
    ::testing::Values(
        WalkCase{"AboveTheModelLineNothingIsProgram",
                 "// header\n\n    ps_2_0\n\tdcl t0\n#line 3 \"a.fx\"\nps_4_0\nret\n",
                 {"P ", "P ", "P     ps_2_0", "P  dcl t0", "P #line 3 \"a.fx\"", "M ps_4_0", "I ret"}},
        // Comments and line markers: from the line's start, indented by
        // blanks or a tab; an indented comment leaves blanks, a line that
        // stands for nothing.
        WalkCase{"CommentsAndMarkersBelowTheModelLine",
                 "ps_4_0\n// c\n\t#line 4\n  #line 5\n  // d\n\t\n\nret  // e\n",
                 {"M ps_4_0", "P ", "P  #line 4", "P   #line 5", "I   ", "I  ", "P ", "I ret  "}},
        WalkCase{"BlockGatheredOverCommentsMarkersAndEmptyLines",
                 "ps_4_0\ndcl_icb { { 1, 2},\n// note\n  // indented\n#line 9\n\n{ 3, 4} }  // end\nret\n",
                 {"M ps_4_0", "L dcl_icb { { 1, 2},", "P ", "L   ", "P #line 9", "L ", "L { 3, 4} }  ",
                  "B dcl_icb { { 1, 2},\n  \n\n{ 3, 4} }   @ 2 4 6 7", "I ret"}},
        WalkCase{"OneRowBlockIsWholeOnItsLine", "ps_4_0\nx { { 1 } }\ny\n",
                 {"M ps_4_0", "L x { { 1 } }", "B x { { 1 } } @ 2", "I y"}},
        WalkCase{"StrayCloseIsABlockOfItsOwn", "ps_4_0\na { {\nb } }\nc } }\n",
                 {"M ps_4_0", "L a { {", "L b } }", "B a { {\nb } } @ 2 3", "L c } }", "B c } } @ 4"}},
        WalkCase{"OpeningDropsABlockLeftOpen", "ps_4_0\na { {\nb\nc { {\nd } }\n",
                 {"M ps_4_0", "L a { {", "L b", "L c { {", "L d } }", "B c { {\nd } } @ 4 5"}},
        WalkCase{"BlockOpenAtTheEnd", "ps_4_0\nret\na { {\nb\n", {"M ps_4_0", "I ret", "L a { {", "L b"}, 3},
        // Marks in a comment or in a shader message's text open and close
        // nothing.
        WalkCase{"MarksInCommentsAndMessagesAreText",
                 "ps_5_0\nmov r0.x, r1.x  // { {\nprintf \"{ {\", r0.x\nadd r0, r1 // } }\n",
                 {"M ps_5_0", "I mov r0.x, r1.x  ", "I printf \"{ {\", r0.x", "I add r0, r1 "}},
        WalkCase{"TabsBetweenBracesMarkABlock", "ps_5_0\na {\t{ 1,\nb }\t}\n",
                 {"M ps_5_0", "L a { { 1,", "L b } }", "B a { { 1,\nb } } @ 2 3"}},
        WalkCase{"ZeroByteAtALineStartEndsTheText", "ps_5_0\nret\n\0mov r0, r1\n"s, {"M ps_5_0", "I ret"}},
        WalkCase{"EmptyText", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tpfasm
