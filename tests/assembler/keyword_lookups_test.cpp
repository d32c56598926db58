/*
 * Checks the lookups that turn keywords of a listing line into numbers. Return types and system
 * values are appended to the caller's token list, and an unknown text shows only as a list that
 * did not grow. Interpolation modes and sync flags are returned as plain integers instead, the
 * former with a fallback passed in by the caller.
 */
#include <gtest/gtest.h>

#include "assembler/keyword_lookups.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

TEST(LookupReturnType, AppendsOneWordForAKnownGroup) {
    // The 7 already in the list shows that the lookup appends and leaves earlier words alone.
    TokenList tokens{7};
    lookupReturnType("(float,float,float,float)", tokens);
    EXPECT_EQ(tokens, (TokenList{7, 0x5555}));
    lookupReturnType("(double,<continued>,double,<continued>)", tokens);
    // Four bits a component, the first one lowest: double is 7 and <continued> is 8, so the group
    // reads 0x8787.
    EXPECT_EQ(tokens.back(), 0x8787u);
    lookupReturnType("(mixed,mixed,mixed,mixed)", tokens);
    EXPECT_EQ(tokens.back(), 0x6666u);
    // The group must match to the character: blanks after the commas already make it unknown.
    for (const char* unknown : {"(float, float, float, float)", "", "(float"}) {
        TokenList none;
        lookupReturnType(unknown, none);
        EXPECT_TRUE(none.empty()) << unknown;
    }
}

TEST(LookupSystemValue, AppendsTheNumberOfAKnownName) {
    TokenList tokens;
    lookupSystemValue("sampleIndex", tokens);
    lookupSystemValue("sample_index", tokens);
    lookupSystemValue("position", tokens);
    lookupSystemValue("finalLineDensityTessFactor", tokens);
    lookupSystemValue("Position", tokens);
    // Five calls leave three words: sample_index and the capitalised Position append nothing.
    EXPECT_EQ(tokens, (TokenList{10, 1, 22}));
}

std::string joined(const LinePieces& pieces) {
    std::string text;
    for (const auto& piece : pieces) text += piece + " ";
    return text;
}

// The fallback is the mode expected when no interpolation keyword follows the opcode, as with
// dcl_input_ps alone and 3.
struct InterpolationCase {
    LinePieces pieces;
    int fallback;
    int mode;
};

class LookupInterpolation : public ::testing::TestWithParam<InterpolationCase> {};

TEST_P(LookupInterpolation, ReadsTheKeywords) {
    EXPECT_EQ(lookupInterpolation(GetParam().pieces, GetParam().fallback), GetParam().mode);
}

// The lists that end early, down to an empty one, check that the lookup copes without an operand
// after the keywords.
INSTANTIATE_TEST_SUITE_P(
    Keywords, LookupInterpolation,
    ::testing::Values(InterpolationCase{{"dcl_input_ps", "linear", "noperspective", "centroid", "v1.xy"}, 0, 5},
                      InterpolationCase{{"dcl_input_ps", "linear", "noperspective", "sample", "v1.xy"}, 0, 7},
                      InterpolationCase{{"dcl_input_ps", "linear", "noperspective", "v1.xy"}, 0, 4},
                      InterpolationCase{{"dcl_input_ps", "linear", "sample", "v1.xy"}, 0, 6},
                      InterpolationCase{{"dcl_input_ps", "linear", "centroid", "v1.xy"}, 0, 3},
                      InterpolationCase{{"dcl_input_ps", "linear", "v1.xy"}, 0, 2},
                      InterpolationCase{{"dcl_input_ps", "constant", "v1.xy"}, 0, 1},
                      InterpolationCase{{"dcl_input_ps", "v1.xy"}, 0, 0},
                      InterpolationCase{{"dcl_input_ps_sgv", "v0.x", "primitive_id"}, 1, 1},
                      InterpolationCase{{"dcl_input_ps", "linear"}, 0, 2},
                      InterpolationCase{{"dcl_input_ps"}, 3, 3}, InterpolationCase{{}, 0, 0}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(joined(c.pieces)); }));

// Suffixes combine as bits: t is 1, g is 2, sat is 4 and uglobal is 8, so sat_uglobal_t gives 13.
// After sat, ugroup adds nothing new: sat_ugroup_g is 6. A repeated t still counts once, and an
// unknown suffix hides what follows it, so sync_x_t is 0.
TEST(LookupSyncFlags, WalksTheSuffixes) {
    EXPECT_EQ(lookupSyncFlags("sync_g_t"), 3);
    EXPECT_EQ(lookupSyncFlags("sync_sat_uglobal_t"), 13);
    EXPECT_EQ(lookupSyncFlags("sync_uglobal_g_t"), 11);
    EXPECT_EQ(lookupSyncFlags("sync_sat_ugroup_g"), 6);
    EXPECT_EQ(lookupSyncFlags("sync_t_t"), 1);
    EXPECT_EQ(lookupSyncFlags("sync"), 0);
    EXPECT_EQ(lookupSyncFlags("sync_x_t"), 0);
    EXPECT_EQ(lookupSyncFlags("sync_"), 0);
    EXPECT_EQ(lookupSyncFlags("sy"), 0);
}

}  // namespace
}  // namespace tpfasm
