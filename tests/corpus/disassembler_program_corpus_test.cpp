// Our disassembler against the platform's listings of the corpus, from the
// shader-model line on: every non-comment line must be the platform's.
// The figures are printed and checked against the committed baseline.
//
// Listings of older compiler releases print a few things differently; the
// comparison folds each known difference (counted and printed) so that the
// older listings measure the same program text.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "container/find_shader_chunk.h"
#include "disassembler/disassemble.h"
#include "base/split_lines.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

using testing::CorpusEntry;

enum class Release { newest, older };

// The generator line names the release: 10.x and the stand-alone
// disassembler print the newest dialect.
Release releaseOf(const LineList& lines) {
    if (lines.size() < 2) return Release::older;
    const std::string& g = lines[1];
    if (g.find("Compiler 10.") != std::string::npos || g.find("D3D Shader Disassembler") != std::string::npos)
        return Release::newest;
    return Release::older;
}

// A short name of the release for the fold counts: "10.1", "9.29", ...
std::string releaseLabel(const LineList& lines) {
    if (lines.size() < 2) return "unknown";
    const std::string& g = lines[1];
    if (g.find("D3D Shader Disassembler") != std::string::npos) return "D3D Shader Disassembler";
    const std::size_t at = g.find("Compiler ");
    if (at == std::string::npos) return "unknown";
    const std::string version = g.substr(at + 9);
    const std::size_t dot = version.find('.');
    const std::size_t second = dot == std::string::npos ? dot : version.find('.', dot + 1);
    return version.substr(0, second);
}

// Program lines: from the shader-model line (first line that is not a
// comment, not empty and not indented) to the first "#line", comments and
// empty lines left out.
std::vector<std::string> programLines(const LineList& lines) {
    std::vector<std::string> out;
    bool body = false;
    for (const std::string& line : lines) {
        if (line.find("#line") != std::string::npos) break;
        if (line.rfind("//", 0) == 0) continue;
        if (!body) {
            if (line.empty() || line[0] == ' ') continue;
            body = true;
        }
        if (line.empty()) continue;
        out.push_back(line);
    }
    return out;
}

struct Folds {
    std::map<std::string, long> counts;
    std::string release;
    void note(const std::string& what) { ++counts[what + " (" + release + ")"]; }
};

// Rounds the digits of a long integer text to 17 significant digits and
// zero-fills the rest, the form older releases print for huge floats.
std::string seventeenDigits(const std::string& digits) {
    if (digits.size() <= 17) return digits;
    std::string head = digits.substr(0, 17);
    if (digits[17] >= '5') {
        int i = 16;
        while (i >= 0 && head[std::size_t(i)] == '9') head[std::size_t(i--)] = '0';
        if (i < 0) head.insert(head.begin(), '1');
        else ++head[std::size_t(i)];
    }
    return head + std::string(digits.size() - 17, '0');
}

std::string foldHugeFloats(const std::string& line) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] >= '0' && line[i] <= '9' && (i == 0 || !std::isalnum((unsigned char)line[i - 1]))) {
            std::size_t j = i;
            while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
            std::string digits = line.substr(i, j - i);
            out += (j < line.size() && line[j] == '.') ? seventeenDigits(digits) : digits;
            i = j;
        } else {
            out.push_back(line[i++]);
        }
    }
    return out;
}

// Ours is the newest dialect; bring it to what an older release printed,
// when the platform line shows that release's form.
bool equalAfterFolds(const std::string& ours, const std::string& theirs, bool release929, Folds& folds) {
    if (ours == theirs) return true;
    std::string o = ours;
    auto tryFold = [&](const std::string& candidate, const char* what) {
        if (candidate == theirs) {
            folds.note(what);
            return true;
        }
        return false;
    };
    // cb0[4] in the constant-buffer declaration.
    if (o.rfind("dcl_constantbuffer CB", 0) == 0) {
        std::string c = o;
        c.replace(19, 2, "cb");
        if (tryFold(c, "dcl_constantbuffer cbN[] for CBN[]")) return true;
    }
    if (release929) {
        const std::size_t lead = o.find_first_not_of(' ');
        std::string body = o.substr(lead);
        std::string indent = o.substr(0, lead);
        if (body.rfind("discard_nz ", 0) == 0 &&
            tryFold(indent + "discard " + body.substr(11), "9.29 discard for discard_nz"))
            return true;
        const std::size_t at = body.find("_aoffimmi(");
        if (at != std::string::npos && body.find("_indexable") == std::string::npos) {
            std::string c = indent + body.substr(0, at) + body.substr(at + 9);
            if (tryFold(c, "9.29 name(u,v,w) for name_aoffimmi(u,v,w)")) return true;
        }
    }
    // Interpolation mode of dcl_input_ps_sgv.
    if (o.rfind("dcl_input_ps_sgv constant ", 0) == 0 &&
        tryFold("dcl_input_ps_sgv " + o.substr(26), "dcl_input_ps_sgv without interpolation mode"))
        return true;
    if (tryFold(foldHugeFloats(o), "huge floats in 17 significant digits")) return true;
    return false;
}

struct Tally {
    long lines = 0;
    long equalLines = 0;
    long shaders = 0;
    long equalShaders = 0;
    double linePercent() const { return lines ? 100.0 * double(equalLines) / double(lines) : 100.0; }
    double shaderPercent() const { return shaders ? 100.0 * double(equalShaders) / double(shaders) : 100.0; }
};

std::map<std::string, double> readBaseline(const std::string& path) {
    std::map<std::string, double> figures;
    std::ifstream in(path);
    std::string key;
    double value = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        if (ss >> key >> value) figures[key] = value;
    }
    return figures;
}

// Compares every listing of `corpus` and checks the figures against the
// corpus's committed baseline.
void compareProgramLines(const testing::Corpus& corpus) {
    const auto root = testing::corpusRoot(corpus);
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(corpus);

    Tally newest, older;
    Tally outOfScope;  // effect listings and debug listings up to their first #line
    Tally newestStrict;  // the newest-dialect listings without any fold
    Folds folds;
    long failures = 0;
    std::vector<std::string> samples;
    const char* reportPath = std::getenv("TPFASM_DISASSEMBLER_REPORT");
    std::ofstream report;
    if (reportPath) report.open(reportPath);

    for (const CorpusEntry& e : testing::readManifest(*root)) {
        const bool inScope = !e.hasNote("debug-lines") && !e.hasNote("effect-listing");
        const auto asmPath = *root / (e.name + ".asm");
        const auto binPath = *root / (e.name + ".bin");
        if (!std::filesystem::exists(asmPath)) continue;
        const std::string platformText = testing::readFileText(asmPath);
        const std::string bin = testing::readFileText(binPath);
        const LineList platformLines = splitLines(platformText);
        const Release release = releaseOf(platformLines);
        folds.release = releaseLabel(platformLines);
        const bool release929 = folds.release == "9.29";
        Tally& tally = !inScope ? outOfScope : release == Release::newest ? newest : older;

        std::string ours;
        const std::int32_t status =
            disassembleShader(reinterpret_cast<const std::uint8_t*>(bin.data()), bin.size(),
                              disassembleEnableDefaultValuePrints, ours);
        const std::vector<std::string> expected = programLines(platformLines);
        const std::vector<std::string> got = status >= 0 ? programLines(splitLines(ours)) : std::vector<std::string>{};
        if (status < 0) ++failures;

        bool allEqual = true;
        bool allStrict = got.size() == expected.size();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const bool strict = i < got.size() && got[i] == expected[i];
            allStrict = allStrict && strict;
            if (inScope && release == Release::newest) {
                newestStrict.lines += 1;
                newestStrict.equalLines += strict ? 1 : 0;
            }
            const bool same = i < got.size() && equalAfterFolds(got[i], expected[i], release929, folds);
            tally.lines += 1;
            tally.equalLines += same ? 1 : 0;
            if (!same) {
                allEqual = false;
                if (report.is_open() && inScope)
                    report << e.name << ':' << i << "\n  platform: " << expected[i]
                           << "\n  ours:     " << (i < got.size() ? got[i] : std::string("<none>")) << '\n';
            }
        }
        // Debug listings are compared up to their first #line only.
        if (got.size() != expected.size() && (inScope || !e.hasNote("debug-lines"))) allEqual = false;
        if (inScope && release == Release::newest) {
            newestStrict.shaders += 1;
            newestStrict.equalShaders += allStrict ? 1 : 0;
        }
        tally.shaders += 1;
        tally.equalShaders += allEqual ? 1 : 0;
        if (!allEqual && inScope && samples.size() < 5) samples.push_back(e.name);
    }

    std::printf("program lines, newest dialect (10.x, D3D Shader Disassembler): %ld of %ld lines (%.3f%%), "
                "%ld of %ld shaders (%.2f%%)\n",
                newest.equalLines, newest.lines, newest.linePercent(), newest.equalShaders, newest.shaders,
                newest.shaderPercent());
    std::printf("  the same without folds: %ld of %ld lines (%.3f%%), %ld of %ld shaders (%.2f%%)\n",
                newestStrict.equalLines, newestStrict.lines, newestStrict.linePercent(),
                newestStrict.equalShaders, newestStrict.shaders, newestStrict.shaderPercent());
    std::printf("program lines, older releases after folding: %ld of %ld lines (%.3f%%), "
                "%ld of %ld shaders (%.2f%%)\n",
                older.equalLines, older.lines, older.linePercent(), older.equalShaders, older.shaders,
                older.shaderPercent());
    std::printf("not measured (effect listings, debug listings before their first #line), for information: "
                "%ld of %ld lines (%.3f%%), %ld of %ld shaders (%.2f%%)\n",
                outOfScope.equalLines, outOfScope.lines, outOfScope.linePercent(), outOfScope.equalShaders,
                outOfScope.shaders, outOfScope.shaderPercent());
    std::printf("containers our disassembler refused: %ld\n", failures);
    for (const auto& [what, count] : folds.counts) std::printf("  folded: %s: %ld lines\n", what.c_str(), count);
    for (const std::string& name : samples) std::printf("  differs: %s\n", name.c_str());

    const auto baseline = readBaseline(testing::baselinePath(corpus, "disassembler_program.txt"));
    EXPECT_FALSE(baseline.empty()) << "no committed baseline";
    const std::map<std::string, double> measured = {
        {"newest.lines", newest.linePercent()},
        {"newest.shaders", newest.shaderPercent()},
        {"newest.strict.lines", newestStrict.linePercent()},
        {"newest.strict.shaders", newestStrict.shaderPercent()},
        {"older.lines", older.linePercent()},
        {"older.shaders", older.shaderPercent()},
    };
    for (const auto& [key, value] : measured) {
        const auto it = baseline.find(key);
        if (it != baseline.end()) {
            EXPECT_GE(value + 1e-9, it->second) << key << " fell below the baseline";
        }
    }
}

TEST(DisassemblerProgramCorpus, LinesMatchThePlatformListings) { compareProgramLines(testing::mainCorpus); }

TEST(DisassemblerProgramCorpusSm51, LinesMatchThePlatformListings) { compareProgramLines(testing::sm51Corpus); }

// Damaged programs: every corpus container with words of its program
// overwritten at random, and with its program cut short. The disassembler
// must give text or a failure status, never read outside the container
// (the address-sanitizer preset runs this too).
void readDamagedPrograms(const testing::Corpus& corpus) {
    const auto root = testing::corpusRoot(corpus);
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(corpus);
    std::mt19937 random(12345);
    long refused = 0, printed = 0;
    for (const CorpusEntry& e : testing::readManifest(*root)) {
        const std::string bin = testing::readFileText(*root / (e.name + ".bin"));
        ByteBuffer original(bin.begin(), bin.end());
        const auto chunk = findShaderChunkSpan(original);
        if (!chunk || chunk->dataSize < 12) continue;
        const std::size_t words = chunk->dataSize / 4;
        for (int round = 0; round < 4; ++round) {
            ByteBuffer damaged = original;
            for (int k = 0; k < 3; ++k) {
                const std::size_t at = chunk->dataOffset + 4 * (2 + random() % (words - 2));
                const std::uint32_t value = std::uint32_t(random());
                for (int b = 0; b < 4; ++b) damaged[at + std::size_t(b)] = std::uint8_t(value >> (8 * b));
            }
            // The last round also cuts the chunk (and the container) short.
            if (round == 3) damaged.resize(chunk->dataOffset + chunk->dataSize / 2);
            std::string text = "before";
            const std::int32_t status = disassembleShader(damaged.data(), damaged.size(), 0, text);
            if (status < 0) {
                EXPECT_EQ(text, "before");
                ++refused;
            } else {
                ++printed;
            }
        }
    }
    std::printf("damaged programs: %ld printed, %ld refused\n", printed, refused);
}

TEST(DisassemblerProgramCorpus, DamagedProgramsAreReadSafely) { readDamagedPrograms(testing::mainCorpus); }

TEST(DisassemblerProgramCorpusSm51, DamagedProgramsAreReadSafely) { readDamagedPrograms(testing::sm51Corpus); }

}  // namespace
}  // namespace tpfasm
