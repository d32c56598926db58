// The per-file assembler, validator included, on every platform listing of
// the corpus with its container: a listing that rebuilds its container
// (byte for byte, or but for literal values printed with too few digits)
// gives no error; the others hold line forms the assembler does not encode,
// which are errors (their count is printed, with the most frequent first
// messages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "check/assemble_checked.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

ByteBuffer toBytes(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }

// The message without its quoted parts, so that alike messages count as one.
std::string messageKind(const std::string& message) {
    std::string out;
    bool quoted = false;
    for (char c : message) {
        if (c == '\'') {
            quoted = !quoted;
            if (quoted) out += "'...'";
            continue;
        }
        if (!quoted) out += c;
    }
    return out;
}

// Returns false when the corpus is missing.
bool checkCorpusListings(const testing::Corpus& corpus) {
    const auto root = testing::corpusRoot(corpus);
    if (!root) return false;
    std::set<std::string> rebuilds = testing::readNameList(testing::baselinePath(corpus, "assembler_identical.txt"));
    for (const std::string& name : testing::readNameList(testing::baselinePath(corpus, "assembler_literals.txt"))) {
        rebuilds.insert(name);
    }

    std::size_t clean = 0, withErrors = 0, readBackFailures = 0;
    std::map<std::string, std::size_t> firstMessages;
    for (const auto& entry : testing::readManifest(*root)) {
        const auto asmPath = *root / (entry.name + ".asm");
        if (!std::filesystem::is_regular_file(asmPath)) continue;
        const ByteBuffer text = prepareToolText(toBytes(testing::readFileText(asmPath)));
        const ByteBuffer container = toBytes(testing::readFileText(*root / (entry.name + ".bin")));
        const CheckedAssembly result = assembleChecked(text, container);
        if (!result.readBackProblem.empty()) ++readBackFailures;
        if (!result.hasErrors()) {
            ++clean;
            continue;
        }
        ++withErrors;
        const auto first = std::find_if(result.diagnostics.begin(), result.diagnostics.end(),
                                        [](const Diagnostic& d) { return d.severity == Severity::error; });
        const std::string message = first != result.diagnostics.end()
                                        ? first->message
                                        : result.containerProblem + result.readBackProblem;
        ++firstMessages[messageKind(message)];
        if (rebuilds.count(entry.name)) {
            ADD_FAILURE() << entry.name << " rebuilds its container but gives an error: "
                          << (first != result.diagnostics.end() ? std::to_string(first->line) + ":" +
                                                                      std::to_string(first->column) + ": "
                                                                : std::string())
                          << message;
        }
    }
    std::printf("checked assembly over the %s corpus: %zu listings without an error, %zu with errors, "
                "%zu containers that did not read back\n",
                *corpus.baselinePrefix ? "shader model 5.1" : "main", clean, withErrors, readBackFailures);
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const auto& [message, count] : firstMessages) ranked.emplace_back(count, message);
    std::sort(ranked.rbegin(), ranked.rend());
    for (std::size_t i = 0; i < ranked.size() && i < 12; ++i) {
        std::printf("  %5zu  %s\n", ranked[i].first, ranked[i].second.c_str());
    }
    EXPECT_GT(clean + withErrors, 0u) << "no pair with a listing was found";
    return true;
}

TEST(AssembleCheckedCorpus, ListingsThatRebuildGiveNoError) {
    if (!checkCorpusListings(testing::mainCorpus)) GTEST_SKIP() << testing::corpusMissingMessage();
}

// The shader model 5.1 listings, whose ranges (lower bounds not 0, a range
// of one register, spaces) the validator reads.
TEST(AssembleCheckedCorpus, Sm51ListingsThatRebuildGiveNoError) {
    if (!checkCorpusListings(testing::sm51Corpus)) GTEST_SKIP() << testing::corpusMissingMessage(testing::sm51Corpus);
}

}  // namespace
}  // namespace tpfasm
