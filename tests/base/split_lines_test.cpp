/*
 * Checks how a text is cut into lines: where a line ends, what is trimmed from its end and where
 * reading stops.
 */
#include "base/split_lines.h"

#include <gtest/gtest.h>
#include "support/case_names.h"

namespace tpfasm {
namespace {

struct SplitCase {
    std::string input;
    LineList expected;
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, GivesTheLines) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(splitLines(c.input), c.expected);
}

using namespace std::string_literals;

// One "\r" goes first, then trailing spaces, so "a \r" becomes "a" but "a\r " keeps its "\r"; tabs
// stay. A zero byte ends the text only at the start of a line. The s suffix keeps such bytes in
// the input.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLinesTest,
    ::testing::Values(SplitCase{"a\nb", {"a", "b"}}, SplitCase{"a\nb\n", {"a", "b"}},
                      SplitCase{"a\n\nb", {"a", "", "b"}}, SplitCase{"a\r\n", {"a"}},
                      SplitCase{"a \r\n", {"a"}}, SplitCase{"a\r \n", {"a\r"}},
                      SplitCase{"\n", {""}}, SplitCase{"\r\n", {""}},
                      SplitCase{"\0b"s, {}}, SplitCase{"a\n\0b"s, {"a"}},
                      SplitCase{"a\0b"s, {"a\0b"s}}, SplitCase{"\tx  \t  ", {"\tx  \t"}},
                      SplitCase{"", {}}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.input); }));

}  // namespace
}  // namespace tpfasm
