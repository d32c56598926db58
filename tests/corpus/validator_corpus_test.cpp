// The validator on real shaders: each fault of the mutation table, put
// into a corpus listing that checks clean (shader model 5.0 or 5.1), is
// found (in the first three listings it applies to), with its container for the signature faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace tpfasm
