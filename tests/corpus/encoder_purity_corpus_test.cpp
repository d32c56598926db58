// Every line of every corpus listing: the encoder gives each text the same
// words whatever it encoded before and on any thread, and the cache the
// check and the rebuild use gives exactly those words.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/split_lines.h"
#include "support/corpus.h"
#include "support/encoder_purity.h"

namespace tpfasm {
namespace {

TEST(EncoderPurityCorpus, EveryListingLineEncodesTheSameWhateverCameBefore) {
    const auto corpus = tpfasm::testing::corpusRoot();
    if (!corpus) GTEST_SKIP() << tpfasm::testing::corpusMissingMessage();
    std::vector<std::string> lines;
    for (const auto& entry : tpfasm::testing::readManifest(*corpus)) {
        for (std::string& line : splitLines(tpfasm::testing::readFileText(*corpus / (entry.name + ".asm"))))
            if (!line.starts_with("//")) lines.push_back(std::move(line));
    }
    ASSERT_GT(lines.size(), 10000u);
    tpfasm::testing::expectEncoderIsPure(lines, "corpus listings");
    std::printf("%zu corpus listing lines encoded alike in every order, on another thread and through caches\n",
                lines.size());
}

}  // namespace
}  // namespace tpfasm
