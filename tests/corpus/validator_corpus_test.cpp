// The validator on real shaders: each fault of the mutation table, put
// into a corpus listing that checks clean (shader model 5.0 or 5.1), is
// found (in the first three listings it applies to), with its container for the signature faults;
// a block's end or opening deleted is one error, an end's told at the
// opening it leaves open.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assembler/header_tables.h"
#include "check/assemble_checked.h"
#include "support/corpus.h"
#include "support/text_mutations.h"

namespace tpfasm {
namespace {

ByteBuffer toBytes(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }

TEST(ValidatorCorpus, FindsEveryMutatedFault) {
    const auto root = testing::corpusRoot();
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage();
    struct Pair {
        std::string name, text;
        ByteBuffer container;
    };
    std::vector<Pair> pairs;
    // The shader model 5.1 listings too, for the faults of ranged registers.
    const auto sm51Root = testing::corpusRoot(testing::sm51Corpus);
    if (!sm51Root) std::printf("validator corpus: %s\n", testing::corpusMissingMessage(testing::sm51Corpus).c_str());
    for (const auto& folder : {root, sm51Root}) {
        if (!folder) continue;
        for (const auto& entry : testing::readManifest(*folder)) {
            const auto asmPath = *folder / (entry.name + ".asm");
            if (!std::filesystem::is_regular_file(asmPath)) continue;
            pairs.push_back({entry.name, testing::readFileText(asmPath),
                             toBytes(testing::readFileText(*folder / (entry.name + ".bin")))});
        }
    }
    std::string needSm51;  // faults only the shader model 5.1 listings show
    for (const testing::TextMutation& mutation : testing::textMutations()) {
        std::size_t found = 0;
        for (const Pair& pair : pairs) {
            const auto mutated = mutation.apply(pair.text);
            if (!mutated) continue;
            const std::vector<Diagnostic> diagnostics = checkText(prepareToolText(toBytes(*mutated)), &pair.container);
            EXPECT_TRUE(testing::firstErrorMatching(diagnostics, mutation.message))
                << mutation.name << " in " << pair.name << ": expected \"" << mutation.message << "\"" << testing::listedDiagnostics(diagnostics);
            if (++found == 3) break;
        }
        std::printf("validator corpus: %-26s found in %zu listings\n", mutation.name, found);
        if (found == 0 && !sm51Root) {
            needSm51 += std::string(" ") + mutation.name;
            continue;
        }
        EXPECT_GT(found, 0u) << mutation.name << " applies to no corpus listing";
    }
    if (!needSm51.empty() && !HasFailure()) {
        GTEST_SKIP() << "no listing without the shader model 5.1 corpus for" << needSm51 << "; "
                     << testing::corpusMissingMessage(testing::sm51Corpus);
    }
}

// Every platform listing agrees with its own header tables: checked
// alone (no container: the tables are all there is to check against, as
// when a container is built from the listing), none gives an error.
TEST(ValidatorCorpus, EveryListingAgreesWithItsHeaderTables) {
    std::size_t listings = 0, signatures = 0, bindings = 0;
    for (const testing::Corpus* corpus : {&testing::mainCorpus, &testing::sm51Corpus}) {
        const auto root = testing::corpusRoot(*corpus);
        if (!root) {
            std::printf("validator corpus: %s\n", testing::corpusMissingMessage(*corpus).c_str());
            continue;
        }
        for (const auto& entry : testing::readManifest(*root)) {
            const auto asmPath = *root / (entry.name + ".asm");
            if (!std::filesystem::is_regular_file(asmPath)) continue;
            const std::string text = testing::readFileText(asmPath);
            ++listings;
            const ListingHeader header = readListingHeader(text);
            signatures += !header.input.rows.empty() || !header.output.rows.empty() || !header.patch.rows.empty();
            bindings += !header.bindings.empty();
            const std::vector<Diagnostic> diagnostics = checkText(prepareToolText(toBytes(text)), nullptr);
            EXPECT_EQ(testing::firstErrorMatching(diagnostics, ""), nullptr)
                << entry.name << testing::listedDiagnostics(diagnostics);
        }
    }
    if (listings == 0) GTEST_SKIP() << testing::corpusMissingMessage();
    std::printf("validator corpus: %zu listings checked alone, %zu with signature rows, %zu with bindings\n", listings,
                signatures, bindings);
}

// The kind of block a line opens or ends ("if", "loop", "switch"), by its
// first word; empty for any other line.
std::string blockOpened(const std::string& word) {
    if (word.rfind("if_", 0) == 0) return "if";
    return word == "loop" || word == "switch" ? word : "";
}
std::string blockEnded(const std::string& word) {
    return word == "endif" || word == "endloop" || word == "endswitch" ? word.substr(3) : "";
}

TEST(ValidatorCorpus, ADeletedBlockLineIsOneErrorAtTheBlock) {
    const auto root = testing::corpusRoot();
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage();
    std::set<std::string> clean = testing::readNameList(TPFASM_SOURCE_DIR "/tests/corpus/baseline/assembler_identical.txt");
    for (const std::string& name : testing::readNameList(TPFASM_SOURCE_DIR "/tests/corpus/baseline/assembler_literals.txt"))
        clean.insert(name);
    std::size_t listings = 0, ends = 0, openings = 0;
    for (const auto& entry : testing::readManifest(*root)) {
        if (!clean.count(entry.name) || listings == 80) continue;
        const std::string text = testing::readFileText(*root / (entry.name + ".asm"));
        const std::vector<std::string> lines = testing::textLines(text);
        // Each end with the line of the opening it closes (1-based).
        struct Deletion {
            std::size_t line, opening;
            std::string kind;
        };
        std::vector<Deletion> deletions;
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string line = testing::trimmed(lines[i]);
            const std::string word = line.substr(0, line.find(' '));
            if (!blockOpened(word).empty()) {
                open.push_back(i + 1);
                deletions.push_back({i + 1, 0, blockOpened(word)});
            } else if (!blockEnded(word).empty() && !open.empty()) {
                deletions.push_back({i + 1, open.back(), blockEnded(word)});
                open.pop_back();
            }
        }
        if (deletions.empty()) continue;
        ++listings;
        // At most eight of a listing's, spread over it.
        if (deletions.size() > 8) {
            std::vector<Deletion> spread;
            for (std::size_t k = 0; k < 8; ++k) spread.push_back(deletions[k * deletions.size() / 8]);
            deletions = std::move(spread);
        }
        const ByteBuffer container = toBytes(testing::readFileText(*root / (entry.name + ".bin")));
        for (const Deletion& deletion : deletions) {
            std::string mutated;
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (i + 1 != deletion.line) mutated += lines[i] + "\n";
            const std::vector<Diagnostic> diagnostics = checkText(prepareToolText(toBytes(mutated)), &container);
            std::size_t errors = 0;
            for (const Diagnostic& d : diagnostics) errors += d.severity == Severity::error ? 1 : 0;
            const std::string where = entry.name + " without line " + std::to_string(deletion.line) +
                                      testing::listedDiagnostics(diagnostics);
            EXPECT_EQ(errors, 1u) << where;
            if (diagnostics.empty()) continue;
            if (deletion.opening != 0) {
                ++ends;
                // Told at the opening, which now has no end.
                EXPECT_EQ(diagnostics.front().line, deletion.opening) << where;
                EXPECT_TRUE(testing::messageMatches(diagnostics.front().message,
                                                    "is never closed: expected end" + deletion.kind))
                    << where;
            } else {
                ++openings;
                EXPECT_TRUE(testing::messageMatches(diagnostics.front().message, "without an open|outside a")) << where;
            }
        }
    }
    std::printf("validator corpus: %zu block ends and %zu openings deleted in %zu listings\n", ends, openings, listings);
    EXPECT_GT(ends, 0u);
}

}  // namespace
}  // namespace tpfasm
