// Containers built from the platform's listings alone, as `tpfasm-tool
// assemble TEXT -o OUTPUT` builds them (every check, the read-back), chunk
// by chunk against the containers the listings were printed from: per
// chunk kind, how many the listing gave and how many of them are the
// platform's bytes; then the whole container, and what our disassembler
// prints for it against the listing it was built from (the comment header
// and the program). The counts may only grow (build_chunks.txt).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/split_lines.h"
#include "check/assemble_checked.h"
#include "check/build_checked.h"
#include "container/container_view.h"
#include "disassembler/disassemble.h"
#include "format/fields.h"
#include "rebuild/program_diff.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

using testing::CorpusEntry;

std::string tagText(std::uint32_t tag) {
    std::string text;
    for (int k = 0; k < 4; ++k) text.push_back(char(tag >> (8 * k)));
    return text;
}

struct KindTally {
    int present = 0;    // chunks of this kind in the platform's containers
    int built = 0;      // of them, the listing gave one of the same kind
    int identical = 0;  // of them, byte for byte the platform's
    int literals = 0;   // programs: of the others, identical but for literals printed short
};

TokenList wordsOf(const std::vector<std::uint8_t>& bytes) {
    TokenList words(bytes.size() / 4);
    for (std::size_t k = 0; k < words.size(); ++k) words[k] = format::readLe32(bytes.data() + 4 * k);
    return words;
}

std::map<std::string, int> readBaseline(const testing::Corpus& corpus) {
    std::map<std::string, int> figures;
    for (const std::string& line : splitLines(testing::readFileText(testing::baselinePath(corpus, "build_chunks.txt")))) {
        if (line.empty() || line[0] == '#') continue;
        const auto blank = line.find(' ');
        if (blank != std::string::npos) figures[line.substr(0, blank)] = std::atoi(line.c_str() + blank + 1);
    }
    return figures;
}

std::vector<std::uint8_t> chunkData(const ByteBuffer& container, const ChunkSpan& span) {
    return std::vector<std::uint8_t>(container.begin() + std::ptrdiff_t(span.dataOffset),
                                     container.begin() + std::ptrdiff_t(span.dataOffset + span.dataSize));
}

std::vector<ChunkSpan> chunksOf(const ByteBuffer& container) {
    std::vector<ChunkSpan> spans;
    const auto count = readChunkCount(container.data(), container.size());
    for (std::uint32_t k = 0; count && k < *count; ++k) {
        if (const auto span = readChunk(container.data(), container.size(), k)) spans.push_back(*span);
    }
    return spans;
}

bool isProgramTag(std::uint32_t tag) { return tag == format::tagShex || tag == format::tagShdr; }

// What our disassembler prints for a container, split as the listings'
// lines (trailing blanks aside): the comment lines above the shader-model
// line, and the lines from it on that are not comments or empty.
struct PrintedText {
    bool printed = false;
    LineList header, program;
};

PrintedText splitListing(const std::string& text) {
    PrintedText out;
    out.printed = true;
    bool body = false;
    for (std::string& line : splitLines(text)) {
        const bool comment = line.starts_with("//");
        if (!body && !comment && !line.empty() && line[0] != ' ' && !line.starts_with("#line")) body = true;
        if (!body) {
            if (comment) out.header.push_back(std::move(line));
        } else if (!comment && !line.empty() && !line.starts_with("#line")) {
            out.program.push_back(std::move(line));
        }
    }
    return out;
}

PrintedText printedBy(const ByteBuffer& container) {
    std::string text;
    if (disassembleShader(container.data(), container.size(), disassembleEnableDefaultValuePrints, text) !=
        disassembleOk)
        return {};
    return splitListing(text);
}

// The first line where the built container's text and another differ.
void showDifference(const char* what, const std::string& name, const PrintedText& built, const PrintedText& other) {
    const bool headerDiffers = built.header != other.header;
    const LineList& a = headerDiffers ? built.header : built.program;
    const LineList& b = headerDiffers ? other.header : other.program;
    std::size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    std::printf("PRINTS OTHERWISE THAN %s %s %s line %zu\n  built: %s\n  other: %s\n", what, name.c_str(),
                headerDiffers ? "header" : "program", k + 1, k < a.size() ? a[k].c_str() : "<end>",
                k < b.size() ? b[k].c_str() : "<end>");
}

// Listings of the 10.x releases and of the stand-alone disassembler.
bool newestRelease(const std::string& text) {
    const std::size_t second = text.find('\n');
    const std::string_view generator =
        second == std::string::npos ? std::string_view() : std::string_view(text).substr(second + 1, 80);
    return generator.starts_with("// Generated by Microsoft (R) HLSL Shader Compiler 10.") ||
           generator.starts_with("// Generated by Microsoft (R) D3D Shader Disassembler");
}

// The whole-container and printed-back figures; keys of the baseline.
struct Figures {
    std::map<std::string, int> counts;
    void add(const std::string& key, bool yes = true) { counts[key] += yes ? 1 : 0; }
};

void measure(const testing::Corpus& corpus) {
    const auto root = testing::corpusRoot(corpus);
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(corpus);
    const bool verbose = std::getenv("TPFASM_BUILD_VERBOSE") != nullptr;
    std::map<std::string, KindTally> kinds;
    std::map<std::size_t, int> statFieldMisses;  // statistics word -> chunks where it differs
    Figures f;
    int listings = 0, shown = 0, shownPrinted = 0, shownListing = 0;
    for (const CorpusEntry& entry : testing::readManifest(*root)) {
        // Effect listings carry the effect file's header, not the shader's.
        if (entry.hasNote("effect-listing")) continue;
        const auto asmPath = *root / (entry.name + ".asm");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(asmPath, ec)) continue;
        ++listings;
        const std::string text = testing::readFileText(asmPath);
        const std::string binText = testing::readFileText(*root / (entry.name + ".bin"));
        const ByteBuffer bin(binText.begin(), binText.end());
        const BuiltAssembly built = buildChecked(prepareToolText(ByteBuffer(text.begin(), text.end())));
        const ByteBuffer& ours = built.checked.container;
        // What the tool writes: no error, a container that reads back.
        const bool written = !ours.empty() && built.checked.containerProblem.empty() &&
                             built.checked.readBackProblem.empty() && !built.checked.hasErrors();
        f.add("built");
        f.add("written", written);
        f.add("reads_back", !ours.empty() && built.checked.readBackProblem.empty());
        if (verbose && !written && shown++ < 30) {
            std::printf("NOT WRITTEN %s: %s%s\n", entry.name.c_str(), built.checked.containerProblem.c_str(),
                        built.checked.readBackProblem.c_str());
        }
        if (ours.empty()) continue;
        // A container the tool would make must read back, always.
        EXPECT_EQ(built.checked.readBackProblem, "") << entry.name;

        const std::vector<ChunkSpan> theirSpans = chunksOf(bin), ourSpans = chunksOf(ours);
        bool sameButLiterals = theirSpans.size() == ourSpans.size();
        for (std::size_t k = 0; k < theirSpans.size(); ++k) {
            const ChunkSpan& span = theirSpans[k];
            KindTally& tally = kinds[tagText(span.tag)];
            ++tally.present;
            const ChunkSpan* mine = nullptr;
            for (const ChunkSpan& c : ourSpans) {
                if (c.tag == span.tag) mine = &c;
            }
            if (mine == nullptr || k >= ourSpans.size() || ourSpans[k].tag != span.tag) sameButLiterals = false;
            if (mine == nullptr) continue;
            ++tally.built;
            const std::vector<std::uint8_t> theirs = chunkData(bin, span), data = chunkData(ours, *mine);
            if (span.tag == format::tagStat && data.size() == theirs.size()) {
                for (std::size_t w = 0; w * 4 < theirs.size(); ++w) {
                    if (format::readLe32(theirs.data() + 4 * w) != format::readLe32(data.data() + 4 * w))
                        ++statFieldMisses[w];
                }
            }
            if (data == theirs) {
                ++tally.identical;
            } else if (isProgramTag(span.tag) && sameButForLiterals(wordsOf(theirs), wordsOf(data))) {
                ++tally.literals;
            } else {
                sameButLiterals = false;
                if (verbose && shown++ < 30) {
                    std::size_t at = 0;
                    while (at < theirs.size() && at < data.size() && theirs[at] == data[at]) ++at;
                    std::printf("DIFFERS %s %s at byte %zu (ours %zu bytes, theirs %zu)\n", entry.name.c_str(),
                                tagText(span.tag).c_str(), at, data.size(), theirs.size());
                }
            }
        }
        // The checksum sums the rest; a foreign one is another sum.
        const bool identical = ours == bin || (entry.hasNote("foreign-checksum") && ours.size() == bin.size() &&
                                               std::equal(ours.begin() + 20, ours.end(), bin.begin() + 20));
        f.add("container_identical", identical);
        f.add("container_identical_but_literals", identical || sameButLiterals);

        // What our disassembler prints for the built container is the
        // listing; where the listing is of an older release, it is what it
        // prints for the platform's container.
        const PrintedText printed = printedBy(ours), listing = splitListing(text);
        const PrintedText original = printedBy(bin);
        f.add("prints", printed.printed);
        // Our disassembler prints the newest releases' dialect.
        const bool newest = newestRelease(text);
        f.add("newest_listings", newest);
        f.add("newest_header_is_listing", newest && printed.printed && printed.header == listing.header);
        f.add("newest_program_is_listing", newest && printed.printed && printed.program == listing.program);
        const bool asListing = printed.printed && printed.header == listing.header && printed.program == listing.program;
        f.add("newest_text_is_listing", newest && asListing);
        f.add("text_is_listing", asListing);
        if (verbose && newest && !asListing && shownListing++ < 40) showDifference("LISTING", entry.name, printed, listing);
        f.add("header_is_original_print", printed.printed && printed.header == original.header);
        f.add("program_is_original_print", printed.printed && printed.program == original.program);
        const bool asOriginal = printed.printed && printed.header == original.header && printed.program == original.program;
        f.add("text_is_original_print", asOriginal);
        if (verbose && !asOriginal && shownPrinted++ < 40) showDifference("ORIGINAL", entry.name, printed, original);
    }
    std::printf("%d listings (effect listings aside); per chunk kind: in the platform's containers, built from "
                "the listing, identical (programs: and identical but for literals printed short)\n",
                listings);
    for (const auto& [kind, t] : kinds) std::printf("  %s %6d %6d %6d %6d\n", kind.c_str(), t.present, t.built, t.identical, t.literals);

    std::printf("statistics words that differ (word: chunks):");
    for (const auto& [word, misses] : statFieldMisses) std::printf(" %zu:%d", word, misses);
    std::printf("\nwhole containers and their text:\n");
    for (const auto& [key, count] : f.counts) std::printf("  %s %d\n", key.c_str(), count);

    const auto baseline = readBaseline(corpus);
    EXPECT_FALSE(baseline.empty()) << "no committed baseline";
    for (const auto& [key, count] : baseline) {
        const auto figure = f.counts.find(key);
        EXPECT_GE(figure != f.counts.end() ? figure->second : kinds[key].identical, count) << key;
    }
}

TEST(BuildContainerCorpus, ChunksFromTheListingAreThePlatforms) { measure(testing::mainCorpus); }

TEST(BuildContainerCorpusSm51, ChunksFromTheListingAreThePlatforms) { measure(testing::sm51Corpus); }

}  // namespace
}  // namespace tpfasm
