// Real shaders through the disassembly check: with the platform's own
// listing as the disassembler's text, the check gives that text back with
// nothing changed but literal values, every changed literal now gives the
// compiled bits, and the checked text rebuilds the container.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "assembler/encode_line.h"
#include "check/check_line.h"
#include "check/disassemble_and_check.h"
#include "check/line_walk.h"
#include "container/find_shader_chunk.h"
#include "rebuild/rebuild.h"
#include "base/split_lines.h"
#include "format/fields.h"
#include "platform/shader_disassembler.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

namespace fs = std::filesystem;

ByteBuffer readBytes(const fs::path& path) {
    const std::string bytes = testing::readFileText(path);
    return ByteBuffer(bytes.begin(), bytes.end());
}

std::string asText(const ByteBuffer& b) { return std::string(b.begin(), b.end()); }

std::string joinLines(const LineList& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The corpus pairs: every manifest row with a listing.
std::vector<testing::CorpusEntry> pairsWithListing(const fs::path& root) {
    std::vector<testing::CorpusEntry> pairs;
    for (auto& entry : testing::readManifest(root))
        if (fs::exists(root / (entry.name + ".asm"))) pairs.push_back(entry);
    return pairs;
}

// The disassembler hands out the listing the test gives it.
template <const testing::Corpus& corpusOfTest>
class CheckOver : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testing::corpusRoot(corpusOfTest);
        if (!root_) GTEST_SKIP() << testing::corpusMissingMessage(corpusOfTest);
        previous_ = platform::setDisassembler(
            [this](const std::uint8_t*, std::size_t, std::uint32_t, std::string& text) {
                text = listing_;
                return 0;
            });
    }
    void TearDown() override {
        if (root_) platform::setDisassembler(previous_);
    }

    // The checked text of one pair.
    std::string checked(const testing::CorpusEntry& entry, const ByteBuffer& container) {
        listing_ = testing::readFileText(*root_ / (entry.name + ".asm"));
        ByteBuffer out;
        EXPECT_EQ(disassembleAndCheck(container, out), 0) << entry.name;
        return asText(out);
    }

    void expectListingsBackWithOnlyLiteralsRepaired(std::size_t leastShaders);
    void expectCheckedTextsRebuildTheContainers();

    std::optional<fs::path> root_;
    platform::DisassembleFunction previous_;
    std::string listing_;
};

class CorpusCheck : public CheckOver<testing::mainCorpus> {};
class CorpusCheckSm51 : public CheckOver<testing::sm51Corpus> {};

// A line cut at blanks, commas, parentheses and braces, keeping them.
std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (std::string_view(" ,(){}\n").find(c) != std::string_view::npos) {
            if (!current.empty()) out.push_back(current);
            out.push_back(std::string(1, c));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

const std::regex printedLiteral(R"(-?(0x[0-9a-fA-F]+|[0-9]+(\.[0-9]+)?))");
const std::regex repairedLiteral(R"(-?([0-9]+\.[0-9]+(E[+-][0-9]{3})?|1\.#(INF|IND|QNAN)0*))");

std::string withoutLead(const std::string& text) {
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

struct Tally {
    std::size_t shaders = 0, units = 0, changedUnits = 0, changedLiterals = 0;
};

// What changed in one checked unit: only literal pieces, and where the
// encoding changed it now holds the compiled bits.
void expectOnlyLiteralsRepaired(const std::string& name, const std::string& before, const std::string& after,
                                const TokenList& reference, Tally& tally) {
    const auto a = pieces(before), b = pieces(after);
    ASSERT_EQ(a.size(), b.size()) << name << "\n" << before << "\n" << after;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] == b[k]) continue;
        EXPECT_TRUE(std::regex_match(a[k], printedLiteral)) << name << ": " << a[k] << " in " << before;
        EXPECT_TRUE(std::regex_match(b[k], repairedLiteral)) << name << ": " << b[k] << " in " << after;
        ++tally.changedLiterals;
    }
    const TokenList encodedBefore = encodeLine(withoutLead(before));
    const TokenList encodedAfter = encodeLine(withoutLead(after));
    ASSERT_EQ(encodedBefore.size(), encodedAfter.size()) << name << ": " << after;
    ASSERT_EQ(encodedAfter.size(), reference.size()) << name << ": " << after;
    for (std::size_t k = 0; k < reference.size(); ++k) {
        if (encodedBefore[k] != encodedAfter[k]) {
            EXPECT_EQ(encodedAfter[k], reference[k]) << name << ": token " << k << " of " << after;
        }
    }
}

template <const testing::Corpus& corpusOfTest>
void CheckOver<corpusOfTest>::expectListingsBackWithOnlyLiteralsRepaired(std::size_t leastShaders) {
    Tally tally;
    const std::size_t logBefore = encodingLog().size();
    for (const auto& entry : pairsWithListing(*root_)) {
        const ByteBuffer container = readBytes(*root_ / (entry.name + ".bin"));
        const std::string out = checked(entry, container);
        LineList lines = splitLines(listing_);
        ++tally.shaders;

        // The same walk with each unit's tokens kept, to see what changed.
        const auto shader = findShaderChunkSpan(container);
        ASSERT_TRUE(shader) << entry.name;
        TokenList program(shader->dataSize / 4);
        for (std::size_t k = 0; k < program.size(); ++k)
            program[k] = format::readLe32(container.data() + shader->dataOffset + 4 * k);
        checkLines(lines, program, [&](std::string text, TokenList reference) {
            std::string repaired = checkAndRepairLine(text, reference);
            ++tally.units;
            if (repaired != text) {
                ++tally.changedUnits;
                expectOnlyLiteralsRepaired(entry.name, text, repaired, reference, tally);
            }
            return repaired;
        });
        ASSERT_EQ(out, joinLines(lines)) << entry.name;
        if (HasFatalFailure()) return;
    }
    std::cout << "check: " << tally.shaders << " shaders, " << tally.units << " units checked, "
              << tally.changedUnits << " with repaired literals (" << tally.changedLiterals << " literals), "
              << encodingLog().size() - logBefore << " entries in the encoding log\n";
    EXPECT_GT(tally.shaders, leastShaders);
}

TEST_F(CorpusCheck, ListingComesBackWithOnlyLiteralsRepaired) { expectListingsBackWithOnlyLiteralsRepaired(3000); }
TEST_F(CorpusCheckSm51, ListingComesBackWithOnlyLiteralsRepaired) {
    expectListingsBackWithOnlyLiteralsRepaired(1000);
}

// Corpus names, one a line (a first column of a tab-separated line too);
// a name without its "pairs/" folder gets it.
std::set<std::string> baselineNames(const std::string& path) {
    std::set<std::string> names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('\t'));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!line.starts_with("pairs/") && !line.starts_with("binonly/")) line = "pairs/" + line;
        names.insert(line);
    }
    return names;
}

// Bytes 4-19 hold the checksum, which the rebuild writes anew: a container
// edited after compiling keeps the old one.
bool sameContainer(const ByteBuffer& a, const ByteBuffer& b, bool foreignChecksum) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k] && !(foreignChecksum && k >= 4 && k < 20)) return false;
    return true;
}

// The checked text rebuilds the container exactly for every shader that
// the assembler's baseline lists as reproduced, literals repaired or not;
// the others are tried and counted.
template <const testing::Corpus& corpusOfTest>
void CheckOver<corpusOfTest>::expectCheckedTextsRebuildTheContainers() {
    std::set<std::string> listed = baselineNames(testing::baselinePath(corpusOfTest, "assembler_identical.txt"));
    const std::set<std::string> literals = baselineNames(testing::baselinePath(corpusOfTest, "assembler_literals.txt"));
    listed.insert(literals.begin(), literals.end());
    std::size_t tried = 0, listedTried = 0, listedIdentical = 0, othersIdentical = 0;
    for (const auto& entry : pairsWithListing(*root_)) {
        const bool expected = listed.count(entry.name) != 0;
        const ByteBuffer container = readBytes(*root_ / (entry.name + ".bin"));
        const std::string text = checked(entry, container);
        ++tried;
        const ByteBuffer rebuilt = rebuildShaderChunk(ByteBuffer(text.begin(), text.end()), container);
        const bool same = sameContainer(rebuilt, container, entry.hasNote("foreign-checksum"));
        if (expected) {
            ++listedTried;
            if (same) ++listedIdentical;
            EXPECT_TRUE(same) << entry.name;
        } else if (same) {
            ++othersIdentical;
        }
    }
    std::cout << "rebuild: " << tried << " shaders; " << listedIdentical << " of the " << listedTried
              << " listed by the assembler's baseline (" << listed.size() << " names) identical after the check; "
              << othersIdentical << " of the " << tried - listedTried << " others identical too\n";
    EXPECT_EQ(listedTried, listed.size()) << "baseline names without a corpus pair";
}

TEST_F(CorpusCheck, CheckedTextRebuildsTheContainer) { expectCheckedTextsRebuildTheContainers(); }
TEST_F(CorpusCheckSm51, CheckedTextRebuildsTheContainer) { expectCheckedTextsRebuildTheContainers(); }

// The batch tool's own road: the platform layer's disassembler (not the
// listing), the check, the rebuild. Every container gives a text or a
// failure status, and the rebuilt containers that match are counted.
void checkAndRebuildWithOwnDisassembler(const testing::Corpus& corpus) {
    const auto root = testing::corpusRoot(corpus);
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(corpus);
    std::size_t containers = 0, failed = 0, identical = 0;
    for (const auto& entry : testing::readManifest(*root)) {
        const ByteBuffer container = readBytes(*root / (entry.name + ".bin"));
        ++containers;
        ByteBuffer text;
        const std::int32_t status = disassembleAndCheck(container, text);
        if (status != 0) {
            ++failed;
            EXPECT_TRUE(text.empty()) << entry.name;
            continue;
        }
        ASSERT_FALSE(text.empty()) << entry.name;
        EXPECT_EQ(text.back(), '\n') << entry.name;
        const ByteBuffer rebuilt = rebuildShaderChunk(text, container);
        if (sameContainer(rebuilt, container, entry.hasNote("foreign-checksum"))) ++identical;
    }
    std::cout << "own disassembler: " << containers << " containers, " << failed << " not disassembled, "
              << identical << " rebuilt identical after the check\n";
}

TEST(CorpusCheckOwnDisassembler, EveryContainerThroughCheckAndRebuild) {
    checkAndRebuildWithOwnDisassembler(testing::mainCorpus);
}
TEST(CorpusCheckOwnDisassemblerSm51, EveryContainerThroughCheckAndRebuild) {
    checkAndRebuildWithOwnDisassembler(testing::sm51Corpus);
}

}  // namespace
}  // namespace tpfasm
