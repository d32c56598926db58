/*
 * Rebuilds the shader program inside small containers made in memory and checks the bytes that
 * come back. A text and a container go through rebuild(), which uses the small fakeEncode in place
 * of real instruction encoding, so the expected words can be written down by expectedProgram. The
 * result is then read back through the chunk table and held against the input, with
 * expectWrittenInvariants checking sizes, length word and checksum together. Further tests feed
 * layouts that must be refused, and call replaceChunkProgram directly to see when a container
 * counts as unchanged.
 */
#include "rebuild/rebuild.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "container/checksum.h"
#include "container/find_shader_chunk.h"
#include "container/make_container.h"

namespace tpfasm {
namespace {

using testing::makeContainer;
using testing::textBytes;
using testing::wordAt;
using testing::wordsAsBytes;

// "ps_5_0" gives its version word; "wN" gives N words 0xB0D0000i; any
// other text gives nothing.
TokenList fakeEncode(std::string line) {
    if (line == "ps_5_0") return {0x50};
    // A number has to follow the 'w', since std::stoi throws std::invalid_argument on anything
    // else. "w2" gives 0xB0D00000 and 0xB0D00001; the numbering starts again at each such line.
    if (line.size() >= 2 && line[0] == 'w') {
        TokenList words;
        for (int i = 0, n = std::stoi(line.substr(1)); i < n; ++i) words.push_back(0xB0D00000u + i);
        return words;
    }
    return {};
}

RebuildResult rebuild(const std::string& text, const ByteBuffer& container) {
    return rebuildShaderChunkReporting(textBytes(text), container, fakeEncode);
}

// A program text with `bodyWords` words after the version and length words.
std::string programText(int bodyWords) {
    // With no body words the "w" line is left out altogether. A "w0" line would encode to nothing
    // and be reported in linesWithoutWords, which the resize test expects to be empty.
    return "// header\nps_5_0\n" + (bodyWords > 0 ? "w" + std::to_string(bodyWords) + "\n" : "");
}

TokenList expectedProgram(int bodyWords) {
    // The length word counts the version word and itself, hence the 2: three body words give a
    // length of 5.
    TokenList words = {0x50, std::uint32_t(bodyWords + 2)};
    for (int i = 0; i < bodyWords; ++i) words.push_back(0xB0D00000u + i);
    return words;
}

// What every container the rebuild writes must satisfy.
void expectWrittenInvariants(const ByteBuffer& c) {
    // An ASSERT here returns from this helper only; the calling test goes on after the failure is
    // recorded.
    ASSERT_TRUE(chunksInsideBuffer(c));
    EXPECT_EQ(wordAt(c, 24), c.size()) << "totalSize";
    auto shader = findShaderChunkSpan(c);
    ASSERT_TRUE(shader);
    // A program of fewer than two words has no second word to read as its length, so the check is
    // left out for it.
    if (shader->dataSize >= 8) {
        EXPECT_EQ(shader->dataSize, 4u * wordAt(c, shader->dataOffset + 4));
    }
    // The sum covers byte 20 to the end. The first word and the four checksum words at bytes 4 to
    // 19 stay outside it, so storing the sum does not alter what was summed.
    auto sum = computeContainerChecksum(c.data() + 20, std::uint32_t(c.size() - 20));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(wordAt(c, 4 + 4 * i), sum[i]) << "checksum word " << i;
}

struct ResizeCase {
    // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters,
    // digits and underscores.
    const char* name;
    int shaderEntry;  // table entry of the shader chunk among three chunks
    // Body counts leave out the version and length words, so 0 still means a chunk of eight bytes.
    int oldBodyWords;
    int newBodyWords;
};

class RebuildResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(RebuildResize, OnlyTheShaderChunkSizesOffsetsAndChecksumChange) {
    const ResizeCase& p = GetParam();
    std::vector<testing::TestChunk> chunks = {{"RDEF", ByteBuffer(12, 0x21)},
                                              {"ISGN", ByteBuffer(20, 0x32)},
                                              {"STAT", ByteBuffer(8, 0x43)}};
    // The old program is filler throughout, its length word included, so the old size can only be
    // learned from the chunk's own header.
    chunks[p.shaderEntry] = {"SHEX", wordsAsBytes(TokenList(p.oldBodyWords + 2, 0xDEADBEEFu))};
    const ByteBuffer before = makeContainer(chunks);

    RebuildResult result = rebuild(programText(p.newBodyWords), before);
    const ByteBuffer& after = result.container;
    expectWrittenInvariants(after);
    EXPECT_TRUE(result.linesWithoutWords.empty());

    // Signed, because a program may shrink: 3 to 10 body words gives +28 bytes, 10 to 3 gives -28.
    const std::int64_t delta = 4 * (p.newBodyWords - p.oldBodyWords);
    EXPECT_EQ(std::int64_t(after.size()), std::int64_t(before.size()) + delta);
    // Bytes 0 to 3 and 20 to 23 lie on either side of the checksum and must come through as they
    // were. The total size at byte 24 is left to the invariants.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + 20, before.begin() + 24, after.begin() + 20));
    for (std::uint32_t j = 0; j < 3; ++j) {
        // Here the chunks lie in the file in table order, so just the entries after the shader
        // chunk's shift. The shader chunk itself keeps its start, whatever its new size.
        std::int64_t moved = std::int64_t(j) > p.shaderEntry ? delta : 0;
        EXPECT_EQ(std::int64_t(wordAt(after, 32 + 4 * j)), std::int64_t(wordAt(before, 32 + 4 * j)) + moved)
            << "entry " << j;
        auto old = readChunk(before, j);
        auto now = readChunk(after, j);
        ASSERT_TRUE(old && now);
        if (int(j) == p.shaderEntry) {
            TokenList program(now->dataSize / 4);
            for (std::size_t w = 0; w < program.size(); ++w) program[w] = wordAt(after, now->dataOffset + 4 * w);
            EXPECT_EQ(program, expectedProgram(p.newBodyWords));
        } else {
            // The compared range starts at the chunk's header, so its tag and size word are
            // covered as well as its data.
            EXPECT_EQ(ByteBuffer(before.begin() + old->headerOffset, before.begin() + old->dataOffset + old->dataSize),
                      ByteBuffer(after.begin() + now->headerOffset, after.begin() + now->dataOffset + now->dataSize))
                << "chunk " << j << " carried unchanged";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RebuildResize,
    ::testing::Values(ResizeCase{"MiddleGrows", 1, 3, 10}, ResizeCase{"MiddleShrinks", 1, 10, 3},
                      ResizeCase{"MiddleSameLength", 1, 5, 5}, ResizeCase{"LastGrows", 2, 0, 7},
                      ResizeCase{"LastShrinks", 2, 7, 0}, ResizeCase{"FirstShrinksToNothing", 0, 9, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rebuild, SameLengthRewritesDataLengthAndChecksumOnly) {
    ByteBuffer before = makeContainer({{"RDEF", ByteBuffer(4, 1)}, {"SHEX", wordsAsBytes({0x40, 4, 7, 7})}});
    storeContainerChecksum(before);
    ByteBuffer after = rebuild(programText(2), before).container;
    expectWrittenInvariants(after);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // SHEX comes last and holds four words, so its program is the final 16 bytes. Outside
        // those and the checksum at bytes 4 to 19, nothing may differ, the chunk's size word
        // included.
        bool mayDiffer = (i >= 4 && i < 20) || i >= after.size() - 16;
        if (!mayDiffer) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(wordAt(after, after.size() - 16), 0x50u);
    EXPECT_EQ(wordAt(after, after.size() - 12), 4u);
}

TEST(Rebuild, RecomputesAStaleLengthWordAndChecksum) {
    // The same text twice: the second rebuild changes nothing.
    ByteBuffer c = makeContainer({{"SHDR", wordsAsBytes({1, 2, 3})}});
    // The old length word says 2 for a program of three words. The first rebuild grows the program
    // to six words and must leave a container that is already settled, or the second would differ
    // from it.
    ByteBuffer once = rebuild(programText(4), c).container;
    EXPECT_EQ(rebuild(programText(4), once).container, once);
}

TEST(Rebuild, TheLaterOfShdrAndShexIsReplaced) {
    // SHDR stands second here, so its place decides and not its tag. It grows to three words, 12
    // bytes, while SHEX keeps its eight.
    ByteBuffer before = makeContainer({{"SHEX", wordsAsBytes({9, 9})}, {"SHDR", wordsAsBytes({8, 8})}});
    ByteBuffer after = rebuild(programText(1), before).container;
    auto first = readChunk(after, 0);
    auto second = readChunk(after, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->dataSize, 8u);
    EXPECT_EQ(wordAt(after, first->dataOffset), 9u);
    EXPECT_EQ(second->dataSize, 12u);
    EXPECT_EQ(wordAt(after, second->dataOffset + 4), 3u);
}

// A table whose order is not the file's order: the chunk that lies behind
// the shader chunk moves with it even though its entry comes first.
TEST(Rebuild, OffsetsFollowTheChunksInAnyTableOrder) {
    ByteBuffer before = makeContainer({{"SHEX", wordsAsBytes({0x50, 2})}, {"STAT", ByteBuffer(8, 0x77)}});
    std::uint32_t shex = wordAt(before, 32), stat = wordAt(before, 36);
    // Swapping the two table entries leaves the chunks where they are: entry 0 now points to STAT,
    // which lies behind SHEX in the file.
    format::writeLe32(before.data() + 32, stat);
    format::writeLe32(before.data() + 36, shex);
    ByteBuffer after = rebuild(programText(3), before).container;
    expectWrittenInvariants(after);
    // The program grows from two words to five, so STAT moves by 12 bytes. Shifting by table
    // position instead would leave this first entry stale.
    EXPECT_EQ(wordAt(after, 32), stat + 12);
    EXPECT_EQ(wordAt(after, 36), shex);
    auto moved = readChunk(after, 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->tag, format::tagStat);
    EXPECT_EQ(ByteBuffer(after.begin() + moved->dataOffset, after.end()), ByteBuffer(8, 0x77));
}

TEST(Rebuild, OldChunkSizeNotAMultipleOfFour) {
    ByteBuffer before = makeContainer({{"SHEX", ByteBuffer(6, 0x55)}, {"STAT", ByteBuffer(4, 0x66)}});
    ByteBuffer after = rebuild(programText(1), before).container;
    expectWrittenInvariants(after);
    // The new program takes 12 bytes and the old chunk claimed 6, so STAT moves by exactly 6.
    // Rounding the old size up to 8 would give 4.
    EXPECT_EQ(wordAt(after, 36), wordAt(before, 36) + 6);
}

// A text that yields no model line leaves a program with no length word;
// when the model line gives nothing, the place-holding word still becomes
// the length and no word of the body is lost.
TEST(Rebuild, ShortPrograms) {
    const ByteBuffer c = makeContainer({{"SHEX", wordsAsBytes({0x50, 3, 0x0100003E})}, {"STAT", ByteBuffer(4)}});
    struct Case {
        const char* text;
        TokenList program;
        bool headerSeen;
    };
    // When the model line gives no words, the length lands in the first word: "not_a_model" with
    // "w1" yields {2, 0xB0D00000}, and "unknown" alone yields {1}.
    for (const Case& k : {Case{"", {}, false}, Case{"// only\n  indented\n", {}, false},
                          Case{"not_a_model\nw1\n", {2, 0xB0D00000u}, true},
                          Case{"unknown\n", {1}, true}}) {
        RebuildResult r = rebuild(k.text, c);
        EXPECT_EQ(r.headerSeen, k.headerSeen) << k.text;
        auto shader = readChunk(r.container, 0);
        ASSERT_TRUE(shader);
        TokenList program(shader->dataSize / 4);
        for (std::size_t w = 0; w < program.size(); ++w) program[w] = wordAt(r.container, shader->dataOffset + 4 * w);
        EXPECT_EQ(program, k.program) << k.text;
        // expectWrittenInvariants does not fit here: for {2, 0xB0D00000} it would take the second
        // word for the length, which these programs hold in the first.
        EXPECT_EQ(wordAt(r.container, 24), r.container.size());
        auto sum = computeContainerChecksum(r.container.data() + 20, std::uint32_t(r.container.size() - 20));
        EXPECT_EQ(wordAt(r.container, 4), sum[0]);
        // A read-back trusts this flag instead of summing the bytes again.
        EXPECT_TRUE(r.checksumStored);
        for (unsigned i = 1; i < 4; ++i) EXPECT_EQ(wordAt(r.container, 4 + 4 * i), sum[i]);
    }
}

TEST(Rebuild, ReportsLinesWithoutWords) {
    const ByteBuffer c = makeContainer({{"SHEX", wordsAsBytes({0x50, 2})}});
    RebuildResult r = rebuild("//\nps_5_0\nw1\nmystery\n\n  // comment\nw2\nalso unknown\n", c);
    EXPECT_EQ(r.linesWithoutWords, (std::vector<std::size_t>{4, 8}));
}

// Containers whose layout cannot be read are refused before the text is
// looked at, with the one message, and never read outside.
struct HostileCase {
    const char* name;
    ByteBuffer container;
};

// Takes its container by value, so calls can be nested and the caller's copy stays as it was. The
// offset is not checked: four bytes must exist there.
ByteBuffer edited(ByteBuffer c, std::size_t offset, std::uint32_t value) {
    format::writeLe32(c.data() + offset, value);
    return c;
}

std::vector<HostileCase> hostileContainers() {
    const ByteBuffer good = makeContainer({{"RDEF", ByteBuffer(4)}, {"SHEX", wordsAsBytes({0x50, 2})}});
    const std::uint32_t shexAt = wordAt(good, 36);
    ByteBuffer cut = good;
    // One byte is missing from the end of the shader data, while the chunk's size word still
    // claims it.
    cut.resize(good.size() - 1);
    ByteBuffer headerOnly(32, 0);
    // Several values are picked to wrap in 32 bits: a count of 0x40000000 times 4 is 0, and offset
    // 0xFFFFFFFC plus an eight-byte chunk header is 4. The chunk inside the header gets a SHEX tag
    // and a size of 4 at bytes 0 to 7, so it reads as well formed and only its place is wrong.
    return {
        {"Empty", {}},
        {"ShorterThanHeader", ByteBuffer(good.begin(), good.begin() + 31)},
        {"NoChunks", edited(headerOnly, 28, 0)},
        {"NoChunksInAValidLookingContainer", edited(good, 28, 0)},
        {"TableRunsPastTheEnd", edited(good, 28, 0x40000000u)},
        {"TableCutShort", ByteBuffer(good.begin(), good.begin() + 36)},
        {"OffsetPastTheEnd", edited(good, 36, std::uint32_t(good.size()))},
        {"OffsetWraps", edited(good, 36, 0xFFFFFFFCu)},
        {"ChunkHeaderCutShort", edited(good, 36, std::uint32_t(good.size() - 4))},
        {"ShaderDataRunsPastTheEnd", cut},
        {"HugeChunkSize", edited(good, shexAt + 4, 0xFFFFFFFFu)},
        {"OtherChunkOutside", edited(good, 32, 0x7FFFFFF0u)},
        {"ChunkInsideTheHeader", edited(edited(edited(good, 36, 0), 0, format::tagShex), 4, 4)},
        {"ChunkOverlapsTheTable", edited(good, 32, 36)},
        {"NoShaderChunk", makeContainer({{"RDEF", ByteBuffer(4)}, {"STAT", ByteBuffer(4)}})},
    };
}

class RebuildHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(RebuildHostile, IsABadShaderBinary) {
    // The text given below has a model line, so the encoder would be called and set this flag if
    // the walk over the text ever began.
    bool textLookedAt = false;
    auto encoder = [&](std::string) {
        textLookedAt = true;
        return TokenList{};
    };
    try {
        rebuildShaderChunkReporting(textBytes("ps_5_0\nret\n"), GetParam().container, encoder);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "assembler: Bad shader binary");
    }
    EXPECT_FALSE(textLookedAt);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RebuildHostile, ::testing::ValuesIn(hostileContainers()),
                         [](const auto& info) { return std::string(info.param.name); });

// A program rebuilt to the words it had, in a container whose sizes are
// right: the same container comes back, told as unchanged. Its checksum is
// summed (and put right) unless the caller knows the container holds it;
// a wrong total size is put right (and so the container changed) whatever
// is known.
TEST(Rebuild, AProgramRebuiltUnchangedIsToldSo) {
    ByteBuffer c = makeContainer({{"RDEF", {1, 2, 3, 4}}, {"SHEX", wordsAsBytes(expectedProgram(3))}});
    // The sum must be right beforehand; otherwise the rebuild would correct it and the container
    // would count as changed.
    storeContainerChecksum(c);
    const RebuildResult same = rebuild(programText(3), c);
    EXPECT_EQ(same.container, c);
    EXPECT_TRUE(same.unchanged);
    EXPECT_TRUE(same.checksumStored);
    EXPECT_FALSE(rebuild(programText(2), c).unchanged);

    ByteBuffer wrongSum = c;
    // Byte 4 belongs to the checksum itself, outside the summed range, so the program and the
    // sizes stay right and the sum alone is wrong.
    wrongSum[4] ^= 1;
    const RebuildResult summed = rebuild(programText(3), wrongSum);
    EXPECT_EQ(summed.container, c);
    EXPECT_FALSE(summed.unchanged) << "its checksum was put right";

    // The span is found once in c and used for both copies below, which differ from c only in
    // header bytes and so have their shader chunk in the same place.
    const ChunkSpan shader = *findShaderChunkSpan(c);
    ByteBuffer vouched = wrongSum;
    bool unchanged = false;
    // The fourth argument is the caller's word that the checksum is already right. With the
    // program the same too, the flipped byte stays as it is.
    EXPECT_TRUE(replaceChunkProgram(vouched, shader, expectedProgram(3), true, &unchanged));
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(vouched, wrongSum) << "known to hold its checksum, it is not summed";

    ByteBuffer wrongTotal = c;
    wrongTotal[24] ^= 8;
    // Stored after the size is altered, so the sum matches the wrong total. Putting the total
    // right makes that sum stale, and the result equals c only if it is summed anew despite the
    // caller's word.
    storeContainerChecksum(wrongTotal);
    EXPECT_TRUE(replaceChunkProgram(wrongTotal, shader, expectedProgram(3), true, &unchanged));
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(wrongTotal, c);
}

}  // namespace
}  // namespace tpfasm
