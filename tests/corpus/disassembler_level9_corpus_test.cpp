// The level-9 part of our listings against the platform's: every line
// from "// Level9 shader bytecode:" up to the shader-model line (the
// program, its footer and any XNA blocks after it) must be the
// platform's, trailing blanks aside.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "disassembler/comment_header.h"
#include "base/split_lines.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

// Prints the comment header of each level9 container that has a listing, cuts the printed text and
// the stored listing down with the same function, and compares the two line lists whole. One
// differing line therefore makes the listing a miss, tallied under its source. The share of
// identical listings must reach both a fixed floor of 95 percent and the figure stored in the
// baseline file.
const std::string heading = "// Level9 shader bytecode:";

// The lines from the level-9 heading to the shader-model line, without
// their trailing blanks; empty when the text has no level-9 part.
LineList level9Part(const std::string& text) {
    LineList part;
    bool inside = false;
    for (std::string& line : splitLines(text)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // The heading itself is kept as the first line of the part. After it, blank, indented, "#"
        // and "//" lines continue the part, and the first line of another kind ends it without
        // being added.
        if (!inside) {
            inside = line == heading;
            if (!inside) continue;
        } else if (!line.empty() && line[0] != ' ' && line[0] != '#' && !line.starts_with("//")) {
            break;
        }
        part.push_back(std::move(line));
    }
    return part;
}

double readBaseline(const char* key) {
    const std::string path = std::string(TPFASM_SOURCE_DIR) + "/tests/corpus/baseline/disassembler_level9.txt";
    for (const std::string& line : splitLines(testing::readFileText(path))) {
        // The blank required after the key stops a longer key with the same beginning from
        // matching; the size test keeps the index inside the line.
        if (line.starts_with(key) && line.size() > std::strlen(key) && line[std::strlen(key)] == ' ')
            return std::atof(line.c_str() + std::strlen(key) + 1);
    }
    // Without a matching line the baseline is 0, which any percentage meets, so only the fixed
    // floor still counts.
    return 0;
}

TEST(DisassemblerLevel9Corpus, ProgramLinesEqualThePlatforms) {
    const auto root = testing::corpusRoot();
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage();
    const bool verbose = std::getenv("TPFASM_LEVEL9_VERBOSE") != nullptr;

    int shaders = 0, identical = 0, unreadable = 0, withDebug = 0, debugIdentical = 0;
    std::map<std::string, int> missesBySource;
    int shown = 0;
    for (const testing::CorpusEntry& entry : testing::readManifest(*root)) {
        if (!entry.hasNote("level9")) continue;
        const auto asmPath = *root / (entry.name + ".asm");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(asmPath, ec)) continue;
        const LineList expected = level9Part(testing::readFileText(asmPath));
        if (expected.empty()) continue;
        const std::string bin = testing::readFileText(*root / (entry.name + ".bin"));
        std::string text;
        const bool ok = printCommentHeader(reinterpret_cast<const std::uint8_t*>(bin.data()), bin.size(), 2, text);
        text += "ps_4_0\n";  // stands for the shader-model line that ends the part
        const LineList ours = level9Part(text);
        const bool debug = entry.hasNote("debug-lines");
        ++shaders;
        withDebug += debug;
        if (!ok) ++unreadable;
        // A failed print is a miss even if its lines agree, so it counts both as unreadable and
        // under its source.
        if (ok && ours == expected) {
            ++identical;
            debugIdentical += debug;
            continue;
        }
        ++missesBySource[entry.source];
        if (verbose && shown++ < 40) {
            // Stops at the first difference, or at the end of the shorter list, where that side
            // prints "<end>".
            std::size_t k = 0;
            while (k < ours.size() && k < expected.size() && ours[k] == expected[k]) ++k;
            std::printf("MISS %s line %zu\n  ours: %s\n  them: %s\n", entry.name.c_str(), k + 1,
                        k < ours.size() ? ours[k].c_str() : "<end>",
                        k < expected.size() ? expected[k].c_str() : "<end>");
        }
    }
    // 19 identical of 20 give 95.0 and just pass. No listings give 100 without dividing by zero,
    // and the check on shaders then fails the test.
    const double percent = shaders == 0 ? 100.0 : 100.0 * identical / shaders;
    std::printf("level-9 part: %d of %d listings identical (%.2f%%), %d unreadable; "
                "with debug information %d of %d\n",
                identical, shaders, percent, unreadable, debugIdentical, withDebug);
    std::printf("listings still differing, by source:\n");
    for (const auto& [name, count] : missesBySource) std::printf("  %-40s %d\n", name.c_str(), count);

    EXPECT_GT(shaders, 0);
    EXPECT_GE(percent, 95.0);
    EXPECT_GE(percent, readBaseline("identical_percent"));
}

}  // namespace
}  // namespace tpfasm
