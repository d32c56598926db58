// Programs compared instruction by instruction and shown as diff -u shows
// two listings: hunks with their line numbers, the words under each
// changed line, lines that print alike but hold other words.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "assembler/encode_line.h"
#include "rebuild/program_comparison.h"

namespace tpfasm {
namespace {

TokenList program(std::initializer_list<std::string> lines) {
    TokenList words{0x00000050u, 0};
    for (const std::string& line : lines) {
        const TokenList w = encodeLine(line);
        words.insert(words.end(), w.begin(), w.end());
    }
    words[1] = std::uint32_t(words.size());
    return words;
}

const std::initializer_list<std::string> body = {
    "dcl_temps 2", "mov r0.x, l(1.000000)", "mov r0.y, l(2.000000)", "mov r0.z, l(3.000000)",
    "mov r0.w, l(4.000000)", "mov r1.x, l(5.000000)", "mov r1.y, l(6.000000)", "mov r1.z, l(7.000000)",
    "mov r1.w, l(8.000000)", "mov r0.x, r1.x", "ret"};

std::size_t hunks(const std::string& diff) {
    std::size_t n = 0;
    for (std::size_t at = diff.find("@@ -"); at != std::string::npos; at = diff.find("@@ -", at + 1)) ++n;
    return n;
}

TEST(ProgramComparison, TheSameProgramsShowNothing) {
    const ProgramComparison c = comparePrograms(program(body), program(body));
    EXPECT_EQ(c.differing, 0u);
    EXPECT_FALSE(firstDifference(c).has_value());
    EXPECT_EQ(unifiedDiff(c, "a", "b"), "");
}

// A literal moved by one ulp prints as before: the words tell the lines
// apart; a line inserted far from it makes a hunk of its own.
TEST(ProgramComparison, HunksWithTheWordsThatDiffer) {
    TokenList moved = program(body);
    moved[13] += 1;  // the value of "mov r0.y, l(2.000000)"
    TokenList edited = program({"dcl_temps 2", "mov r0.x, l(1.000000)", "mov r0.y, l(2.000000)", "mov r0.z, l(3.000000)",
                                "mov r0.w, l(4.000000)", "mov r1.x, l(5.000000)", "mov r1.y, l(6.000000)",
                                "mov r1.z, l(7.000000)", "mov r1.w, l(8.000000)", "mov r0.x, r1.x", "nop", "ret"});
    edited[13] += 1;
    EXPECT_EQ(comparePrograms(program(body), moved).differing, 1u);
    const ProgramComparison c = comparePrograms(program(body), edited);
    EXPECT_EQ(c.differing, 2u);
    EXPECT_EQ(unifiedDiff(c, "a.bin", "b.bin"),
              "--- a.bin\n"
              "+++ b.bin\n"
              "@@ -1,7 +1,7 @@\n"
              " ps_5_0\n"
              " dcl_temps 2\n"
              " mov r0.x, l(1.000000)\n"
              "-mov r0.y, l(2.000000)\n"
              "-    // words 4: 40000000\n"
              "+mov r0.y, l(2.000000)\n"
              "+    // words 4: 40000001\n"
              " mov r0.z, l(3.000000)\n"
              " mov r0.w, l(4.000000)\n"
              " mov r1.x, l(5.000000)\n"
              "@@ -9,4 +9,5 @@\n"
              " mov r1.z, l(7.000000)\n"
              " mov r1.w, l(8.000000)\n"
              " mov r0.x, r1.x\n"
              "+nop \n"
              "+    // words: 0100003a\n"
              " ret \n");
    const auto first = firstDifference(c);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->a, 3u);
    EXPECT_EQ(first->lineA, 4u);
    // Changes no more than twice the context apart share a hunk.
    EXPECT_EQ(hunks(unifiedDiff(c, "a", "b", 4)), 1u);
    EXPECT_EQ(hunks(unifiedDiff(c, "a", "b", 3)), 2u);
    EXPECT_NE(unifiedDiff(c, "a", "b", 1).find("@@ -11,2 +11,3 @@\n mov r0.x, r1.x\n+nop"), std::string::npos);
}

// A line removed at the end, or added before the first: the side without
// lines names the line before (0 at the start); a block counts its lines.
TEST(ProgramComparison, EdgesAndBlocks) {
    const ProgramComparison removed = comparePrograms(program({"mov r0.x, r1.x", "ret"}), program({"mov r0.x, r1.x"}));
    EXPECT_EQ(unifiedDiff(removed, "a", "b", 0), "--- a\n+++ b\n@@ -3 +2,0 @@\n-ret \n-    // words: 0100003e\n");

    TokenList vertex = program({"ret"});
    vertex[0] = 0x00010050u;
    const ProgramComparison model = comparePrograms(program({"ret"}), vertex);
    EXPECT_EQ(unifiedDiff(model, "a", "b", 0),
              "--- a\n+++ b\n@@ -1 +1 @@\n-ps_5_0\n-    // words 0: 00000050\n+vs_5_0\n+    // words 0: 00010050\n");

    const std::string block = "dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n   { 5, 6, 7, 8} }";
    const ProgramComparison blocks = comparePrograms(program({block, "ret"}), program({block, "nop", "ret"}));
    ASSERT_EQ(blocks.a.lines.size(), 3u);
    EXPECT_EQ(blocks.a.lines[2], 4u);  // the block's two lines come before ret
    EXPECT_NE(unifiedDiff(blocks, "a", "b", 1).find("@@ -2,3 +2,4 @@\n dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n "),
              std::string::npos)
        << unifiedDiff(blocks, "a", "b", 1);
}

}  // namespace
}  // namespace tpfasm
