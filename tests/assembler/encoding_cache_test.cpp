// A line's words depend on its text alone, so that the run may keep them
// by text: shown on the demo shaders' texts and on lines made to unsettle
// the encoder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assembler/instruction_tables.h"
#include "assembler/text_scan.h"
#include "base/split_lines.h"
#include "support/corpus.h"
#include "support/encoder_purity.h"

namespace tpfasm {
namespace {

namespace fs = std::filesystem;

TEST(EncodingCache, GivesTheEncodersWordsWhateverCameBefore) {
    std::vector<std::string> lines = tpfasm::testing::unsettlingLines();
    for (const auto& entry : fs::directory_iterator(fs::path(TPFASM_SOURCE_DIR) / "demo" / "source")) {
        for (std::string& line : splitLines(tpfasm::testing::readFileText(entry.path()))) lines.push_back(std::move(line));
    }
    ASSERT_GT(lines.size(), 50u);
    tpfasm::testing::expectEncoderIsPure(lines, "demo sources");
}

// The run's cache keeps a text without its leading blanks: the demo
// texts and the unsettling lines encode alike with and without them, and
// every whole line of the fixed-line table, met first indented (when it
// takes the general rules) and then as it stands, gets its own words each
// time.
TEST(EncodingCache, LeadingBlanksChangeNoWord) {
    std::vector<std::string> lines = tpfasm::testing::unsettlingLines();
    for (std::size_t row = 0; row < fixedLineTableSize(); ++row) {
        lines.push_back("  " + std::string(fixedLineText(row)));
        lines.emplace_back(fixedLineText(row));
    }
    for (const auto& entry : fs::directory_iterator(fs::path(TPFASM_SOURCE_DIR) / "demo" / "source")) {
        for (std::string& line : splitLines(tpfasm::testing::readFileText(entry.path()))) lines.push_back(std::move(line));
    }
    tpfasm::testing::expectLeadingBlanksChangeNothing(lines, "fixed lines, unsettling lines, demo sources");
}

// The cut of the blanks, which reads eight bytes a step: every count of
// blanks before and across a word's end, before texts of every length.
TEST(EncodingCache, LeadingBlanksAreCutUpToTheFirstOtherByte) {
    for (std::size_t blanks = 0; blanks <= 20; ++blanks) {
        const std::string_view rests[] = {"", "x", "\t ", "mov r0.x, r1.x", std::string_view("\0 a", 3)};
        for (const std::string_view rest : rests) {
            const std::string text = std::string(blanks, ' ') + std::string(rest);
            EXPECT_EQ(withoutLeadingBlanks(text), rest) << blanks << " blanks";
        }
    }
}

TEST(EncodingCache, TextsThatDifferInAnyByteAreKeptApart) {
    using tpfasm::testing::wordsOf;
    EncodingCache cache;
    TokenList spare;
    const auto encode = [&](std::string_view line) { return cache.encode(line, spare); };
    const TokenList one = wordsOf(encode("mov r0.x, l(1.000000)"));
    ASSERT_FALSE(one.empty());
    EXPECT_NE(wordsOf(encode("mov r0.x, l(1.000001)")), one);
    EXPECT_NE(wordsOf(encode("mov r0.y, l(1.000000)")), one);
    EXPECT_EQ(wordsOf(encode("mov r0.x, l(1.000000) ")), encodeLineView("mov r0.x, l(1.000000) "));
    EXPECT_EQ(wordsOf(encode("mov r0.x, l(1.000000)")), one);
    EXPECT_EQ(wordsOf(encode(std::string_view("mov r0.x, l(1.000000)\0", 22))),
              encodeLineView(std::string_view("mov r0.x, l(1.000000)\0", 22)));
    EXPECT_EQ(cache.size(), 5u);
}

}  // namespace
}  // namespace tpfasm
