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

#include "container/find_shader_chunk.h"
#include "container/program_diff.h"
#include "container/rebuild.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

enum class Verdict { identical, literals, differs };

const char* const identicalList = TPFASM_SOURCE_DIR "/tests/corpus/baseline/assembler_identical.txt";
const char* const literalsList = TPFASM_SOURCE_DIR "/tests/corpus/baseline/assembler_literals.txt";

std::set<std::string> readNameList(const char* path) {
    std::set<std::string> names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) names.insert(line);
    }
    return names;
}

void writeNameList(const char* path, const std::vector<std::string>& names) {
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
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (skipChecksum && i >= 4 && i < 20) continue;
        if (i >= from && i < to) continue;
        if (a[i] != b[i]) return false;
    }
    return true;
}

Verdict judge(const ByteBuffer& original, const ByteBuffer& rebuilt, bool foreignChecksum) {
    if (equalOutside(original, rebuilt, foreignChecksum)) return Verdict::identical;
    const auto shader = findShaderChunkSpan(original);
    if (!shader) return Verdict::differs;
    // A literal change leaves the lengths, so only the program's words and
    // the checksum may differ.
    if (!equalOutside(original, rebuilt, true, shader->dataOffset, shader->dataOffset + shader->dataSize)) {
        return Verdict::differs;
    }
    return sameButForLiterals(shaderProgramWords(original), shaderProgramWords(rebuilt)) ? Verdict::literals
                                                                                         : Verdict::differs;
}

std::string hexWords(const TokenList& words) {
    std::string out;
    char buffer[16];
    for (std::uint32_t w : words) {
        std::snprintf(buffer, sizeof buffer, out.empty() ? "%08X" : " %08X", w);
        out += buffer;
    }
    return out.empty() ? "(none)" : out;
}

std::string describeDifference(const ByteBuffer& text, const ByteBuffer& original) {
    const auto diff = findFirstDifference(text, original, LiteralValues::ignored);
    if (!diff) return "no line differs (the container's other bytes do)";
    std::string shown = diff->text;
    std::replace(shown.begin(), shown.end(), '\n', '|');
    if (shown.size() > 160) shown = shown.substr(0, 160) + "...";
    return "line " + std::to_string(diff->lineNumber) + ": \"" + shown + "\"\n      expected " +
           hexWords(diff->expected) + "\n      produced " + hexWords(diff->produced);
}

TEST(AssemblerCorpus, RebuildsEveryListingNoWorseThanTheBaseline) {
    const auto root = testing::corpusRoot();
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage();

    const std::set<std::string> wasIdentical = readNameList(identicalList);
    const std::set<std::string> wasLiterals = readNameList(literalsList);
    std::vector<std::string> identical, literals, differs;

    for (const auto& entry : testing::readManifest(*root)) {
        const auto asmPath = *root / (entry.name + ".asm");
        if (!std::filesystem::is_regular_file(asmPath)) continue;
        const ByteBuffer text = toBytes(testing::readFileText(asmPath));
        const ByteBuffer original = toBytes(testing::readFileText(*root / (entry.name + ".bin")));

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
    EXPECT_GT(identical.size() + literals.size() + differs.size(), 0u) << "no pair with a listing was found";
}

}  // namespace
}  // namespace tpfasm
