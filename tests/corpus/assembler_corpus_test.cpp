// Real shaders: every listing rebuilt into its own container. Each pair is
// identical, identical but for literal values the listing printed with too
// few digits, or differs; the committed lists of the first two verdicts
// may only grow. For a pair that differs the first line whose words differ
// is printed with the words expected and produced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assembler/encode_line.h"
#include "container/find_shader_chunk.h"
#include "rebuild/program_diff.h"
#include "rebuild/rebuild.h"
#include "format/fields.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

enum class Verdict { identical, literals, differs };

// A file that cannot be opened reads as an empty set, so a corpus without a baseline has no
// verdict to fall behind.
std::set<std::string> readNameList(const std::string& path) {
    std::set<std::string> names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) names.insert(line);
    }
    return names;
}

// Sorting makes the file independent of the manifest's order, and binary mode keeps the line ends
// as a bare newline on Windows too, so a new baseline differs from the old one only by the names
// that changed.
void writeNameList(const std::string& path, const std::vector<std::string>& names) {
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::ofstream out(path, std::ios::binary);
    for (const std::string& name : sorted) out << name << '\n';
}

ByteBuffer toBytes(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }

// Bytes equal outside the checksum (when `skipChecksum`) and outside the
// given range.
bool equalOutside(const ByteBuffer& a, const ByteBuffer& b, bool skipChecksum, std::size_t from = 0,
                  std::size_t to = 0) {
    // The default range from 0 to 0 is empty, so a call without one compares everything but, if
    // asked, the checksum.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Bytes 4 to 19 are the 16-byte checksum field, right behind the four magic bytes.
        if (skipChecksum && i >= 4 && i < 20) continue;
        if (i >= from && i < to) continue;
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The tests go from strict to loose. The first compares the whole container and passes over the
// checksum only if the caller says it is foreign. The second always passes over it, since a
// changed literal changes the checksum as well, and leaves out the shader chunk's data, which is
// then compared word by word.
Verdict judge(const ByteBuffer& original, const ByteBuffer& rebuilt, bool foreignChecksum) {
    if (equalOutside(original, rebuilt, foreignChecksum)) return Verdict::identical;
    const auto shader = findShaderChunkSpan(original);
    if (!shader) return Verdict::differs;
    // A literal change leaves the lengths, so only the program's words and
    // the checksum may differ.
    if (!equalOutside(original, rebuilt, true, shader->dataOffset, shader->dataOffset + shader->dataSize)) {
        return Verdict::differs;
    }
    // Programs that agree in every word leave only the checksum to differ,
    // which literal values cannot explain.
    const TokenList expected = shaderProgramWords(original), produced = shaderProgramWords(rebuilt);
    return expected != produced && sameButForLiterals(expected, produced) ? Verdict::literals : Verdict::differs;
}

std::string hexWords(const TokenList& words) {
    std::string out;
    char buffer[16];
    for (std::uint32_t w : words) {
        // The text is still empty only for the first word, which therefore gets no space before
        // it: {0x50, 3} gives "00000050 00000003". A space, eight digits and the closing zero take
        // 10 of the 16 bytes.
        std::snprintf(buffer, sizeof buffer, out.empty() ? "%08X" : " %08X", w);
        out += buffer;
    }
    return out.empty() ? "(none)" : out;
}

std::string describeDifference(const ByteBuffer& text, const ByteBuffer& original) {
    // Literal values are ignored so that the line shown is one that explains the verdict, not an
    // earlier line whose only difference is a literal printed with too few digits.
    const auto diff = findFirstDifference(text, original, LiteralValues::ignored);
    if (!diff) return "no line differs (the container's other bytes do)";
    std::string shown = diff->text;
    // A statement can span several lines, such as an immediate constant buffer; the bars keep it
    // on one line of the report.
    std::replace(shown.begin(), shown.end(), '\n', '|');
    if (shown.size() > 160) shown = shown.substr(0, 160) + "...";
    return "line " + std::to_string(diff->lineNumber) + ": \"" + shown + "\"\n      expected " +
           hexWords(diff->expected) + "\n      produced " + hexWords(diff->produced);
}

// Rebuilds every listing of `corpus` and holds the verdicts to the
// corpus's committed lists.
void rebuildCorpus(const testing::Corpus& corpus) {
    const auto root = testing::corpusRoot(corpus);
    // GTEST_SKIP returns from the function it stands in, so this function must return void. The
    // tests below do nothing after the call, so returning here ends them.
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(corpus);
    const std::string identicalList = testing::baselinePath(corpus, "assembler_identical.txt");
    const std::string literalsList = testing::baselinePath(corpus, "assembler_literals.txt");

    // Both lists are read before anything is written, so a run that records a new baseline still
    // reports what got worse against the old one.
    const std::set<std::string> wasIdentical = readNameList(identicalList);
    const std::set<std::string> wasLiterals = readNameList(literalsList);
    std::vector<std::string> identical, literals, differs;

    for (const auto& entry : testing::readManifest(*root)) {
        const auto asmPath = *root / (entry.name + ".asm");
        // An entry without a listing gets no verdict and is in none of the counts.
        if (!std::filesystem::is_regular_file(asmPath)) continue;
        const ByteBuffer text = toBytes(testing::readFileText(asmPath));
        const ByteBuffer original = toBytes(testing::readFileText(*root / (entry.name + ".bin")));

        // This value stands when the rebuild throws: the entry then counts as differing, with the
        // exception's message as the reason, and the run goes on to the next entry.
        Verdict verdict = Verdict::differs;
        std::string why;
        try {
            verdict = judge(original, rebuildShaderChunk(text, original), entry.hasNote("foreign-checksum"));
            if (verdict == Verdict::differs) why = describeDifference(text, original);
        } catch (const std::exception& e) {
            why = std::string("rebuild failed: ") + e.what();
        }
        switch (verdict) {
            case Verdict::identical: identical.push_back(entry.name); break;
            case Verdict::literals: literals.push_back(entry.name); break;
            case Verdict::differs: differs.push_back(entry.name); break;
        }
        if (verdict == Verdict::differs) std::printf("differs: %s\n    %s\n", entry.name.c_str(), why.c_str());
        // Falling from identical to literals is a failure too. The check below is looser: an entry
        // from the literals list may become identical, and only a real difference fails it.
        if (wasIdentical.count(entry.name) && verdict != Verdict::identical) {
            ADD_FAILURE() << entry.name << " was identical and is now "
                          << (verdict == Verdict::literals ? "identical but for literals" : "different");
        }
        if (wasLiterals.count(entry.name) && verdict == Verdict::differs) {
            ADD_FAILURE() << entry.name << " was identical but for literals and now differs";
        }
    }
    std::printf("assembler corpus: %zu identical, %zu identical but for literals, %zu differ\n", identical.size(),
                literals.size(), differs.size());

    // TPFASM_WRITE_BASELINE=1 records the verdicts of this run as the new
    // baseline (run it only after a change that made no shader worse).
    if (const char* write = std::getenv("TPFASM_WRITE_BASELINE"); write && std::string(write) == "1") {
        writeNameList(identicalList, identical);
        writeNameList(literalsList, literals);
    }
    // With no listing to judge, every check above would pass unseen; this makes such a run fail.
    EXPECT_GT(identical.size() + literals.size() + differs.size(), 0u) << "no pair with a listing was found";
}

TEST(AssemblerCorpus, RebuildsEveryListingNoWorseThanTheBaseline) { rebuildCorpus(testing::mainCorpus); }

TEST(AssemblerCorpusSm51, RebuildsEveryListingNoWorseThanTheBaseline) { rebuildCorpus(testing::sm51Corpus); }


// A container of one shader chunk holding `program`, for the cases below.
ByteBuffer containerOf(const TokenList& program) {
    // The 44 bytes are the 32-byte header, one offset table entry of 4 and the chunk's tag and
    // size of 8. A program of 3 words thus gives 56 bytes. The checksum field stays zero, so these
    // containers serve only where its value is not checked.
    ByteBuffer c(44 + 4 * program.size());
    const char magic[] = {'D', 'X', 'B', 'C'};
    std::copy(magic, magic + 4, c.begin());
    format::writeLe32(c.data() + 20, 1);
    format::writeLe32(c.data() + 24, std::uint32_t(c.size()));
    format::writeLe32(c.data() + 28, 1);
    // The one table entry points at the chunk header, which starts right behind the table at byte
    // 36; the program follows at byte 44.
    format::writeLe32(c.data() + 32, 36);
    format::writeLe32(c.data() + 36, format::tagShex);
    format::writeLe32(c.data() + 40, std::uint32_t(4 * program.size()));
    for (std::size_t i = 0; i < program.size(); ++i) format::writeLe32(c.data() + 44 + 4 * i, program[i]);
    return c;
}

TokenList concat(std::initializer_list<TokenList> parts) {
    TokenList all;
    for (const TokenList& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ProgramDifferenceTest : public ::testing::Test {
protected:
    // The expected words come from the assembler itself, so a listing with the same instructions
    // agrees with its container by construction, and each test then brings in the one difference
    // it is about.
    const TokenList mov = encodeLine("mov r0.x, l(1.000000)");
    const TokenList ret = encodeLine("ret");
    const TokenList functionBody{0x02000090, 0};

    // The version word, the length word, then the instructions.
    ByteBuffer shaderOf(std::initializer_list<TokenList> instructions) const {
        TokenList program = concat(instructions);
        // The length word counts itself and the version word, hence the 2: a lone ret of one word
        // gives 3. The size is read while the inserted list is being built, before the program
        // grows.
        program.insert(program.begin(), {0x00000050, std::uint32_t(program.size() + 2)});
        return containerOf(program);
    }
};

TEST_F(ProgramDifferenceTest, NothingWhenEveryLineAgrees) {
    // Comment lines, a comment behind an instruction, an empty line and a #line directive must
    // neither count as instructions nor keep the model line from being found below them.
    const ByteBuffer text = toBytes("//\n// comment\nps_5_0\nmov r0.x, l(1.000000)  // trailing\n\n#line 3\nret \n");
    EXPECT_FALSE(findFirstDifference(text, shaderOf({mov, ret})).has_value());
}

TEST_F(ProgramDifferenceTest, LiteralValuesCountOnlyWhenCompared) {
    TokenList other = mov;
    // This is the next float above 1.0, which also prints as 1.000000 with six decimals: the kind
    // of difference a listing cannot show.
    other.back() = 0x3F800001;
    const ByteBuffer text = toBytes("ps_5_0\nmov r0.x, l(1.000000)\nret\n");
    // Without a third argument literal values are compared, so the same pair that differs here has
    // no difference in the last check, where they are ignored.
    const auto diff = findFirstDifference(text, shaderOf({other, ret}));
    ASSERT_TRUE(diff.has_value());
    EXPECT_EQ(diff->lineNumber, 2u);
    EXPECT_EQ(diff->text, "mov r0.x, l(1.000000)");
    EXPECT_EQ(diff->expected, other);
    EXPECT_EQ(diff->produced, mov);
    EXPECT_FALSE(findFirstDifference(text, shaderOf({other, ret}), LiteralValues::ignored).has_value());
}

TEST_F(ProgramDifferenceTest, NamesTheLineThatLostAnInstruction) {
    // The misspelt line gives nothing; the line after it is fine, so the
    // misspelt line is the one reported.
    const ByteBuffer text = toBytes("ps_5_0\ndcl_function_bodies fb0\n#line 9\nmov r0.x, l(1.000000)\nret\n");
    const auto diff = findFirstDifference(text, shaderOf({functionBody, mov, ret}));
    ASSERT_TRUE(diff.has_value());
    EXPECT_EQ(diff->lineNumber, 2u);
    EXPECT_EQ(diff->expected, functionBody);
    EXPECT_TRUE(diff->produced.empty());
}

TEST_F(ProgramDifferenceTest, NamesTheEndWhenTheProgramGoesOn) {
    const auto diff = findFirstDifference(toBytes("ps_5_0\nmov r0.x, l(1.000000)\n"), shaderOf({mov, ret}));
    ASSERT_TRUE(diff.has_value());
    EXPECT_EQ(diff->lineNumber, 3u);
    EXPECT_EQ(diff->expected, ret);
}

TEST_F(ProgramDifferenceTest, NamesTheModelLineAndABlockByItsFirstLine) {
    const auto model = findFirstDifference(toBytes("vs_5_0\nret\n"), shaderOf({ret}));
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->lineNumber, 1u);
    // For the model line only the version word is given as expected, without the length word
    // behind it.
    EXPECT_EQ(model->expected, (TokenList{0x00000050}));

    const std::string block = "dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n   { 5, 6, 7, 8} }";
    TokenList icb = encodeLine(block);
    icb[3] = 99;
    const auto diff = findFirstDifference(toBytes("ps_5_0\n" + block + "\nret\n"), shaderOf({icb, ret}));
    ASSERT_TRUE(diff.has_value());
    EXPECT_EQ(diff->lineNumber, 2u);
    EXPECT_EQ(diff->text, block);
}

TEST_F(ProgramDifferenceTest, RefusesAContainerWithoutShaderChunk) {
    // Ten bytes are too few even for the container header, so no shader chunk can be found. That
    // must throw, since an empty result would read as no difference.
    EXPECT_THROW(findFirstDifference(toBytes("ps_5_0\n"), ByteBuffer(10, 0)), std::invalid_argument);
}

TEST(AssemblerCorpusVerdict, SkipsTheChecksumOfForeignChecksumFilesOnly) {
    const ByteBuffer original = containerOf({0x00000050, 3, 0x0100003E});
    ByteBuffer rebuilt = original;
    rebuilt[7] ^= 0xFF;  // a checksum byte
    EXPECT_EQ(judge(original, original, false), Verdict::identical);
    EXPECT_EQ(judge(original, rebuilt, true), Verdict::identical);
    EXPECT_EQ(judge(original, rebuilt, false), Verdict::differs);
    // Byte 20 is the first one behind the checksum field, so it is compared even when the checksum
    // is foreign.
    rebuilt[20] ^= 0xFF;  // outside the checksum and the program
    EXPECT_EQ(judge(original, rebuilt, true), Verdict::differs);

    const ByteBuffer withLiteral = containerOf({0x00000050, 5, 0x02000000, 0x00004001, 0x3F800000});
    ByteBuffer otherLiteral = withLiteral;
    // The last byte is the high byte of the little-endian literal: 0x3F becomes 0x3E, which turns
    // 1.0 into 0.25.
    otherLiteral.back() ^= 1;
    // The checksum changes along with the literal, as it would in a real rebuild. The verdict must
    // still be literals although the file is not marked as foreign.
    otherLiteral[4] ^= 0xFF;
    EXPECT_EQ(judge(withLiteral, otherLiteral, false), Verdict::literals);
}

TEST(SameButForLiterals, IgnoresOnlyLiteralValues) {
    const TokenList a{0x05000036, 0x00100012, 0, 0x00004001, 0x3F800000};
    TokenList b = a;
    b[4] = 0x3F800001;
    EXPECT_TRUE(sameButForLiterals(a, b));
    // Word 2 is the register number of the destination, not a literal value, so a change there
    // counts.
    b[2] = 1;
    EXPECT_FALSE(sameButForLiterals(a, b));
    EXPECT_FALSE(sameButForLiterals(a, TokenList(a.begin(), a.end() - 1)));

    // In this block the second word is its length: 6 covers the two leading words and four values.
    // The values may differ, but the length itself may not, and comparing starts again at the word
    // right behind the block, as the changed last word shows.
    const TokenList icb{0x00001835, 6, 1, 2, 3, 4, 0x0100003E};
    EXPECT_TRUE(sameButForLiterals(icb, TokenList{0x00001835, 6, 9, 9, 9, 9, 0x0100003E}));
    EXPECT_FALSE(sameButForLiterals(icb, TokenList{0x00001835, 6, 9, 9, 9, 9, 0x0100003A}));
    EXPECT_FALSE(sameButForLiterals(icb, TokenList{0x00001835, 7, 1, 2, 3, 4, 0x0100003E}));
}

}  // namespace
}  // namespace tpfasm
