// The check of one line against its compiled tokens, with a stand-in
// encoder so that every token is chosen by the test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "check/check_line.h"
#include "check/small_random.h"

namespace tpfasm {
namespace {

using LogEntries = std::vector<std::pair<std::string, TokenList>>;

struct LineCase {
    const char* name;
    // The line as handed to the check. Its leading blanks must come back in the result, though
    // they are absent from the encoder's input and from the log keys.
    std::string text;
    // What the encoder returns for the line. An empty list stands for a line that has no encoding.
    TokenList encoded;
    // The compiled tokens. Where a literal's value differs, this side wins and is written into the
    // text: 0x3EAAAA9F encoded against 0x3EAAAAAB here turns 0.333333 into 0.333333343.
    TokenList reference;
    // The returned text. It can hold repairs even in a row that also logs a failure, since a
    // mismatch in another token does not undo a literal already rewritten.
    std::string expected;
    // The whole log after the call. A mismatch leaves two entries: the line plus " orig" with the
    // compiled tokens, and the line plus " fail" with the encoder's. A line without an encoding
    // leaves one, "!missing " plus the line, with the compiled tokens, unless it is the text for
    // undecipherable data. The order within a row is free, because the entries are compared as a
    // keyed log.
    LogEntries log;
};

// GoogleTest prints the parameter of a failing row through this operator; without it the struct
// would appear as raw bytes. It has to stand in the struct's own namespace to be found.
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

class CheckLineTable : public ::testing::TestWithParam<LineCase> {
protected:
    // The log is shared by the whole process, so entries left by an earlier row would spoil the
    // exact comparison at the end of the test.
    void SetUp() override { encodingLog().clear(); }
};

TEST_P(CheckLineTable, RepairsAndRecords) {
    const LineCase& c = GetParam();
    std::string seen;
    // Notes its input and returns the row's tokens whatever the text says. If the check did not
    // call it, seen would stay empty and the row would fail, as every row has text. The
    // undecipherable row therefore also shows that such a line is still offered to the encoder.
    const auto encode = [&](std::string line) {
        seen = line;
        return c.encoded;
    };
    // This call has to come before the other two expectations, because it fills both seen and the
    // log.
    EXPECT_EQ(checkAndRepairLine(c.text, c.reference, encode), c.expected);
    // The encoder gets the line without its leading blanks.
    EXPECT_EQ(seen, c.text.substr(std::min(c.text.find_first_not_of(' '), c.text.size())));
    // Compares whole logs instead of looking up keys, so a row with an empty list also proves that
    // nothing was recorded.
    EXPECT_EQ(encodingLog(), EncodingLog(c.log.begin(), c.log.end()));
}

// movX has 0x36 (54) in its low bits and the length 5 in bits 24 to 30. The last two are the
// markers of 32-bit literals: one value follows the first and four follow the second, so {one,
// 0x3F800000} belongs to l(1.000000). Other words can have the same bits, which is why some rows
// put them where no literal is.
constexpr std::uint32_t movX = 0x05000036, dstX = 0x00100012, one = 0x00004001, four = 0x00004002;

// In VectorWithoutBlanksFirstAndLast the marker at index 2 owns tokens 3 to 6. Tokens 3 and 6
// differ, so the first and last values are rewritten, while the equal ones between them keep their
// spelling. A double takes two words, the low one first: 0x41500000, 0x3FF00000 is
// 1.0000002433080226. In a constant block the second word counts itself and the word before it, so
// 10 announces eight values. An empty extension makes the compiled list one token longer and
// raises its length field from 5 to 6, and still passes.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheckLineTable,
    ::testing::Values(
        LineCase{"ScalarRepaired", "mov r0.x, l(0.333333)", {movX, dstX, one, 0x3EAAAA9F},
                 {movX, dstX, one, 0x3EAAAAAB}, "mov r0.x, l(0.333333343)", {}},
        LineCase{"ScalarRepairedKeepsLead", "    mov r0.x, l(1.000000)", {movX, dstX, one, 0x3F800000},
                 {movX, dstX, one, 0x3F800001}, "    mov r0.x, l(1.00000012)", {}},
        LineCase{"VectorKeepsBlankAfterComma", "add r0.xyzw, r1.xyzw, l(0.100000, 1.000000, 0, 0)",
                 {0x07000000, 1, 2, four, 0x3DCCCCCD, 0x3F800000, 0, 0},
                 {0x07000000, 1, 2, four, 0x3DCCCCCD, 0x3F800001, 0, 0},
                 "add r0.xyzw, r1.xyzw, l(0.100000, 1.00000012, 0, 0)", {}},
        LineCase{"VectorWithoutBlanksFirstAndLast", "mov o0.xyzw, l(0,0,0.500000,1.000000)",
                 {0x08000036, 1, four, 0, 0, 0x3F000000, 0x3F800000},
                 {0x08000036, 1, four, 0x3DCCCCCD, 0, 0x3F000000, 0x3F800001},
                 "mov o0.xyzw, l(0.100000001,0,0.500000,1.00000012)", {}},
        LineCase{"TwoLiteralsInOrder", "mad r0.x, r0.x, l(0.333333), l(1.000000)",
                 {0x07000032, 1, 2, one, 0x3EAAAA9F, one, 0x3F800000},
                 {0x07000032, 1, 2, one, 0x3EAAAAAB, one, 0x3F800001},
                 "mad r0.x, r0.x, l(0.333333343), l(1.00000012)", {}},
        LineCase{"VectorThenScalar", "movc r0.xy, r1.x, l(1.000000,0,0,0), l(0.333333)",
                 {0x0C000037, 1, 2, four, 0x3F800000, 0, 0, 0, one, 0x3EAAAA9F},
                 {0x0C000037, 1, 2, four, 0x3F800001, 0, 0, 0, one, 0x3EAAAAAB},
                 "movc r0.xy, r1.x, l(1.00000012,0,0,0), l(0.333333343)", {}},
        // Doubles: a value six decimals do not hold is written in full.
        LineCase{"DoublesRepaired", "dfma r0.xy, r1.xyxy, r2.zwzw, d(1.000000l, 0.000000l)",
                 {0x0E0000D3, 1, 2, 3, 0x00005002, 0, 0x3FF00000, 0, 0},
                 {0x0E0000D3, 1, 2, 3, 0x00005002, 0x41500000, 0x3FF00000, 0, 0},
                 "dfma r0.xy, r1.xyxy, r2.zwzw, d(1.0000002433080226l, 0.000000l)", {}},
        LineCase{"DoubleScalarRepaired", "dmov r0.xy, d(0.100000l)",
                 {0x060000C7, 1, 0x00005001, 0x9999999A, 0x3FB99999},
                 {0x060000C7, 1, 0x00005001, 0x9999999A, 0x3FB9999A}, "dmov r0.xy, d(0.10000005960464478l)", {}},
        // An extended token is never a marker, though min16f's precision
        // token and a texel offset of (0,2,0) hold the scalar marker's bits;
        // a literal's own extension stands between its token and its values.
        LineCase{"PrecisionTokenIsNoLiteral", "lt r16.w, r5.y {min16f as def32}, l(0.000031)",
                 {0x08000031, 0x00100082, 16, 0x8010001A, 0x00004001, 5, one, 0x380205FF},
                 {0x08000031, 0x00100082, 16, 0x8010001A, 0x00004001, 5, one, 0x38000000},
                 "lt r16.w, r5.y {min16f as def32}, l(0.0000305175781)", {}},
        LineCase{"OffsetTokenIsNoLiteral", "sample_l_aoffimmi(0,2,0) r0.x, v1.xyxx, t0.xyzw, s0, l(0.333333)",
                 {0x8B000048, 0x00004001, 0x00100012, 0, 0x00101046, 1, 0x00107E46, 0, 0x00106000, 0, one, 0x3EAAAA9F},
                 {0x8B000048, 0x00004001, 0x00100012, 0, 0x00101046, 1, 0x00107E46, 0, 0x00106000, 0, one, 0x3EAAAAAB},
                 "sample_l_aoffimmi(0,2,0) r0.x, v1.xyxx, t0.xyzw, s0, l(0.333333343)", {}},
        LineCase{"ExtendedLiteralsRepaired", "mad r0.x, -l(1.000000) {min16f}, r1.x, l(0.100000, 0, 0, 1.000000) {min16f}",
                 {0x0D000032, dstX, 0x80004001, 0x00004041, 0x3F800000, 0x0010000A, 1, 0x80004002, 0x00004001,
                  0x3DCCCCCD, 0, 0, 0x3F800000},
                 {0x0D000032, dstX, 0x80004001, 0x00004041, 0x3F800001, 0x0010000A, 1, 0x80004002, 0x00004001,
                  0x3DCCCCCD, 0, 0, 0x3F800001},
                 "mad r0.x, -l(1.00000012) {min16f}, r1.x, l(0.100000, 0, 0, 1.00000012) {min16f}", {}},
        // A shader message's values follow its text, which may hold "l(".
        LineCase{"MessageTextIsNotSearched", "printf \"l(1.000000) \"\", l(1.000000)",
                 {0x00002035, 13, 0, 0, 13, 1, 2, one, 0x3F800000, 0x2E312F6C, 0x30303030, 0x22202930, 0},
                 {0x00002035, 13, 0, 0, 13, 1, 2, one, 0x3F800001, 0x2E312F6C, 0x30303030, 0x22202930, 0},
                 "printf \"l(1.000000) \"\", l(1.00000012)", {}},
        LineCase{"AllEqual", "  ret", {0x0100003E}, {0x0100003E}, "  ret", {}},
        LineCase{"OrdinaryTokenDiffersKeepsRepairs", "mov r0.x, l(1.000000)",
                 {movX, dstX, one, 0x3F800000}, {movX, 0x00100022, one, 0x3F800001},
                 "mov r0.x, l(1.00000012)",
                 {{"mov r0.x, l(1.000000) orig", {movX, 0x00100022, one, 0x3F800001}},
                  {"mov r0.x, l(1.000000) fail", {movX, dstX, one, 0x3F800000}}}},
        LineCase{"CountsDifferByTwo", "  mov r0.x, l(1.000000)", {movX, dstX, one, 0x3F800000},
                 {movX, dstX, one, 0x3F800001, 7, 8}, "  mov r0.x, l(1.000000)",
                 {{"mov r0.x, l(1.000000) orig", {movX, dstX, one, 0x3F800001, 7, 8}},
                  {"mov r0.x, l(1.000000) fail", {movX, dstX, one, 0x3F800000}}}},
        LineCase{"EmptyModifierExtensionPasses", "mov r0.x, r1.x", {0x05000036, dstX, 0x00100006},
                 {0x06000036, dstX, 0x80100006, 1}, "mov r0.x, r1.x", {}},
        LineCase{"ExtensionThatIsNotEmptyFails", "mov r0.x, -r1.x", {0x05000036, dstX, 0x00100006},
                 {0x06000036, dstX, 0x80100006, 0x41}, "mov r0.x, -r1.x",
                 {{"mov r0.x, -r1.x orig", {0x06000036, dstX, 0x80100006, 0x41}},
                  {"mov r0.x, -r1.x fail", {0x05000036, dstX, 0x00100006}}}},
        // One compiled word more than the assembler makes, at the end: it is
        // no empty extension, so the rebuilt program would differ.
        LineCase{"ExtraTrailingWordFails", "samplepos r1.xy, t1.xyxx, l(0)",
                 {0x0700006E, 0x00100032, 1, 0x00107046, 1, one, 0},
                 {0x0800006E, 0x00100032, 1, 0x00107046, 1, one, 0, 0}, "samplepos r1.xy, t1.xyxx, l(0)",
                 {{"samplepos r1.xy, t1.xyxx, l(0) orig", {0x0800006E, 0x00100032, 1, 0x00107046, 1, one, 0, 0}},
                  {"samplepos r1.xy, t1.xyxx, l(0) fail", {0x0700006E, 0x00100032, 1, 0x00107046, 1, one, 0}}}},
        LineCase{"NotEncodable", "   frobnicate r0.x", {}, {0x05000099, 1}, "   frobnicate r0.x",
                 {{"!missing frobnicate r0.x", {0x05000099, 1}}}},
        LineCase{"UndecipherableIsNotRecorded", "undecipherable custom data", {}, {0x00000035},
                 "undecipherable custom data", {}},
        LineCase{"BlockValuesInPlace",
                 "dcl_immediateConstantBuffer { { 1.000000, 0, 0, 0},\n"
                 "                              { 0, 1.000000, 0, 0.333333} }",
                 {0x00001835, 10, 0x3F800000, 0, 0, 0, 0, 0x3F800000, 0, 0x3EAAAA9F},
                 {0x00001835, 10, 0x3F800001, 0, 0, 0, 0, 0x3F800001, 0, 0x3EAAAAAB},
                 "dcl_immediateConstantBuffer { { 1.00000012, 0, 0, 0},\n"
                 "                              { 0, 1.00000012, 0, 0.333333343} }",
                 {}},
        // A block's values are looked for from the start of the line, also
        // when a value before them has been rewritten already.
        LineCase{"BlockAfterRepairedScalar", "x l(1.000000), { { 1.000000, 0, 0, 0} }",
                 {movX, one, 0x3F800000, 0x00001835, 6, 0x3F800000, 0, 0, 0},
                 {movX, one, 0x3F800001, 0x00001835, 6, 0x3F800001, 0, 0, 0},
                 "x l(1.00000012), { { 1.00000012, 0, 0, 0} }", {}},
        // The block's length word is not compared.
        LineCase{"BlockLengthWordNotCompared",
                 "dcl_immediateConstantBuffer { { 0, 0, 0, 0} }", {0x00001835, 7, 0, 0, 0, 0},
                 {0x00001835, 6, 0, 0x3F800000, 0, 0},
                 "dcl_immediateConstantBuffer { { 0, 1.00000000, 0, 0} }", {}},
        // Values the tokens do not hold in full, and texts without the
        // delimiters, are compared as tokens and never edited.
        LineCase{"BlockLongerThanItsTokens", "dcl_immediateConstantBuffer { { 0, 0, 0, 0} }",
                 {0x00001835, 0x7FFFFFFF, 0, 0, 0, 0, 5},
                 {0x00001835, 0x7FFFFFFF, 0, 0, 0, 0, 6},
                 "dcl_immediateConstantBuffer { { 0, 0, 0, 0} }",
                 {{"dcl_immediateConstantBuffer { { 0, 0, 0, 0} } orig", {0x00001835, 0x7FFFFFFF, 0, 0, 0, 0, 6}},
                  {"dcl_immediateConstantBuffer { { 0, 0, 0, 0} } fail", {0x00001835, 0x7FFFFFFF, 0, 0, 0, 0, 5}}}},
        LineCase{"BlockWithoutBraces", "dcl_immediateConstantBuffer 1, 2, 3, 4", {0x00001835, 6, 1, 2, 3, 4},
                 {0x00001835, 6, 1, 2, 3, 4}, "dcl_immediateConstantBuffer 1, 2, 3, 4", {}},
        LineCase{"ScalarWithoutParenthesis", "mov r0.x, l(1.000000", {movX, dstX, one, 0x3F800000},
                 {movX, dstX, one, 0x3F800001}, "mov r0.x, l(1.000000",
                 {{"mov r0.x, l(1.000000 orig", {movX, dstX, one, 0x3F800001}},
                  {"mov r0.x, l(1.000000 fail", {movX, dstX, one, 0x3F800000}}}},
        LineCase{"VectorMissingLastValue", "mov r0.xyzw, l(1.000000,0,0)",
                 {0x08000036, 1, four, 0x3F800000, 0, 0, 0}, {0x08000036, 1, four, 0x3F800001, 0, 0, 9},
                 "mov r0.xyzw, l(1.00000012,0,0)",
                 {{"mov r0.xyzw, l(1.000000,0,0) orig", {0x08000036, 1, four, 0x3F800001, 0, 0, 9}},
                  {"mov r0.xyzw, l(1.000000,0,0) fail", {0x08000036, 1, four, 0x3F800000, 0, 0, 0}}}},
        LineCase{"MarkerAsLastToken", "dcl_temps 16385", {0x0200068, 0x00004002}, {0x0200068, 0x00004002},
                 "dcl_temps 16385", {}},
        LineCase{"MarkerAsLastTokenDiffers", "dcl_temps 16385", {0x0200068, 0x00004003},
                 {0x0200068, 0x00004001}, "dcl_temps 16385",
                 {{"dcl_temps 16385 orig", {0x0200068, 0x00004001}},
                  {"dcl_temps 16385 fail", {0x0200068, 0x00004003}}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Lines that differ in their leading blanks alone share their log keys, so the second failure
// overwrites the first instead of adding to it.
TEST(CheckLine, SameFailingLineKeepsTheLatestTokens) {
    encodingLog().clear();
    // Returns a token that differs from both compiled tokens below, so both calls fail.
    const auto encode = [](std::string) { return TokenList{0x0100003E}; };
    checkAndRepairLine("ret", {0x0100003F}, encode);
    // The key is "ret orig" again once the blanks are gone, so 0x01000040 takes the place of
    // 0x0100003F.
    checkAndRepairLine("  ret", {0x01000040}, encode);
    // Two entries, not four: a key that kept its blanks would show up as an extra one.
    const EncodingLog expected{{"ret orig", {0x01000040}}, {"ret fail", {0x0100003E}}};
    EXPECT_EQ(encodingLog(), expected);
}

}  // namespace
}  // namespace tpfasm

namespace tpfasm {
namespace {

// Texts made of the delimiters the walk looks for, beside token lists
// full of markers: whatever the mix, the check stays inside both lists and
// the text, and a text without any marker comes back as it went in.
TEST(CheckLine, ArbitraryTextsAndTokensStayInBounds) {
    // The seed is a constant, so a failing round can be run again. Results of next(n) have to stay
    // below n, as they index the alphabet and the token table.
    testing::SmallRandom next(12345);
    // There is no d and no quote among the characters, and no double marker among the tokens
    // below, so this walk covers 32-bit literals and blocks.
    const std::string alphabet = "l(){}, 0.1-";
    // Finite values only: a not-a-number would be a misfit and write the
    // debug file.
    const std::uint32_t tokens[] = {0x00001835, 0x00004001, 0x00004002, 0, 1, 2, 6, 10, 0x3F800000, 0x7F7FFFFF};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Lengths run from 0 to 39, so empty and wholly blank texts occur as well.
        for (std::uint32_t n = next(40); n > 0; --n) text += alphabet[next(std::uint32_t(alphabet.size()))];
        TokenList reference;
        // Between 0 and 13 tokens. The 10 must match the size of the table above, and a marker may
        // well land last, with no values behind it.
        for (std::uint32_t n = next(14); n > 0; --n) reference.push_back(tokens[next(10)]);
        TokenList encoded = reference;
        // Flips the lowest exponent bit of one token, for example 1.0 (0x3F800000) to 0.5
        // (0x3F000000). The flip goes into the encoder's copy because the repaired text is made
        // from the reference: there 0x7F7FFFFF would turn into 0x7FFFFFFF, a not-a-number. The
        // test for empty comes first, since an empty list has no index to draw.
        if (!encoded.empty() && next(2)) encoded[next(std::uint32_t(encoded.size()))] ^= 0x00800000u;
        // About one round in eight makes the encoder's list the longer one, the reverse of the
        // empty extension case.
        if (next(8) == 0) encoded.push_back(1);
        const std::string out = checkAndRepairLine(text, reference, [&](std::string) { return encoded; });
        bool marker = false;
        // Looking at the reference is enough: flipping bit 23 of a table entry cannot create a
        // marker, and the added 1 is none.
        for (std::uint32_t t : reference) marker = marker || t == 0x00001835 || t == 0x00004001 || t == 0x00004002;
        // With a marker present the result depends on the mix, so such rounds just have to
        // complete.
        if (!marker) {
            EXPECT_EQ(out, text);
        }
    }
    // Mismatching rounds have filled the shared log, and later tests should not find their
    // entries.
    encodingLog().clear();
}

}  // namespace
}  // namespace tpfasm
