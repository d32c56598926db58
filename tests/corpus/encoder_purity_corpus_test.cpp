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

// Leading blanks change no word of any listing line (the disassembler
// indents the bodies of blocks; the check cuts the blanks off, the
// rebuild reads them), so the run's cache keeps texts without them.
TEST(EncoderPurityCorpus, LeadingBlanksChangeNoWordOfAnyListingLine) {
    std::vector<std::string> lines;
    for (const auto* corpus : {&tpfasm::testing::mainCorpus, &tpfasm::testing::sm51Corpus}) {
        const auto root = tpfasm::testing::corpusRoot(*corpus);
        if (!root) continue;
        for (const auto& entry : tpfasm::testing::readManifest(*root))
            for (std::string& line : splitLines(tpfasm::testing::readFileText(*root / (entry.name + ".asm"))))
                if (!line.starts_with("//")) lines.push_back(std::move(line));
    }
    if (lines.empty()) GTEST_SKIP() << tpfasm::testing::corpusMissingMessage();
    const std::size_t forms = tpfasm::testing::expectLeadingBlanksChangeNothing(lines, "corpus listings");
    std::printf("%zu corpus listing lines, %zu forms with and without leading blanks encoded alike\n", lines.size(),
                forms);
}

}  // namespace
}  // namespace tpfasm
