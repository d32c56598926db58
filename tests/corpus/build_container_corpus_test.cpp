// Containers built from the platform's listings alone, chunk by chunk
// against the containers the listings were printed from: per chunk kind,
// how many the listing gave and how many of them are the platform's bytes.
// The counts of identical chunks may only grow (build_chunks.txt).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "assembler/header_tables.h"
#include "base/split_lines.h"
#include "container/container_view.h"
#include "rebuild/assemble_text.h"
#include "rebuild/build_container.h"
#include "rebuild/program_diff.h"
#include "format/fields.h"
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

void measure(const testing::Corpus& corpus) {
    const auto root = testing::corpusRoot(corpus);
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(corpus);
    const bool verbose = std::getenv("TPFASM_BUILD_VERBOSE") != nullptr;
    std::map<std::string, KindTally> kinds;
    std::map<std::size_t, int> statFieldMisses;  // statistics word -> chunks where it differs
    int listings = 0, shown = 0;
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
        const ListingHeader header = readListingHeader(text);
        AssembledText assembled = assembleText(ByteBuffer(text.begin(), text.end()));
        if (assembled.headerSeen) assembled.program[assembled.lengthWord] = std::uint32_t(assembled.program.size());
        const BuiltChunks built = buildChunks(header, assembled.program);

        const auto count = readChunkCount(bin.data(), bin.size());
        for (std::uint32_t k = 0; count && k < *count; ++k) {
            const auto span = readChunk(bin.data(), bin.size(), k);
            if (!span) continue;
            KindTally& tally = kinds[tagText(span->tag)];
            ++tally.present;
            const ChunkData* ours = nullptr;
            for (const ChunkData& c : built.chunks) {
                if (c.tag == span->tag) ours = &c;
            }
            if (ours == nullptr) continue;
            ++tally.built;
            const std::vector<std::uint8_t> theirs(bin.begin() + std::ptrdiff_t(span->dataOffset),
                                                   bin.begin() + std::ptrdiff_t(span->dataOffset + span->dataSize));
            if (span->tag == format::tagStat && ours->data.size() == theirs.size()) {
                for (std::size_t w = 0; w * 4 < theirs.size(); ++w) {
                    if (format::readLe32(theirs.data() + 4 * w) != format::readLe32(ours->data.data() + 4 * w))
                        ++statFieldMisses[w];
                }
            }
            if (ours->data == theirs) {
                ++tally.identical;
            } else if ((span->tag == format::tagShex || span->tag == format::tagShdr) &&
                       sameButForLiterals(wordsOf(theirs), wordsOf(ours->data))) {
                ++tally.literals;
            } else if (verbose && shown++ < 30) {
                std::size_t at = 0;
                while (at < theirs.size() && at < ours->data.size() && theirs[at] == ours->data[at]) ++at;
                std::printf("DIFFERS %s %s at byte %zu (ours %zu bytes, theirs %zu)\n", entry.name.c_str(),
                            tagText(span->tag).c_str(), at, ours->data.size(), theirs.size());
            }
        }
    }
    std::printf("%d listings (effect listings aside); per chunk kind: in the platform's containers, built from "
                "the listing, identical (programs: and identical but for literals printed short)\n",
                listings);
    for (const auto& [kind, t] : kinds) std::printf("  %s %6d %6d %6d %6d\n", kind.c_str(), t.present, t.built, t.identical, t.literals);

    std::printf("statistics words that differ (word: chunks):");
    for (const auto& [word, misses] : statFieldMisses) std::printf(" %zu:%d", word, misses);
    std::printf("\n");

    const auto baseline = readBaseline(corpus);
    EXPECT_FALSE(baseline.empty()) << "no committed baseline";
    for (const auto& [kind, identical] : baseline) {
        EXPECT_GE(kinds[kind].identical, identical) << kind;
    }
}

TEST(BuildContainerCorpus, ChunksFromTheListingAreThePlatforms) { measure(testing::mainCorpus); }

TEST(BuildContainerCorpusSm51, ChunksFromTheListingAreThePlatforms) { measure(testing::sm51Corpus); }

}  // namespace
}  // namespace tpfasm
