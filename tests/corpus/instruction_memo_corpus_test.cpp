// Every program of both corpora prints the same text through the memo of
// printed instructions as without it: on a memo of its own, a second time
// through that memo, and through one warmed by every other program (the
// order of the batch), and through one memo that four threads share while
// they print the corpus side by side. Shows that an instruction's line
// depends on its words and register naming alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "disassembler/instruction_memo.h"
#include "disassembler/print_program.h"
#include "support/corpus.h"
#include "support/program_words.h"

namespace tpfasm {
namespace {

void checkCorpus(const testing::Corpus& which) {
    const auto root = testing::corpusRoot(which);
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(which);
    disasm::InstructionMemo shared;
    std::size_t programs = 0, lines = 0;
    for (const auto& entry : testing::readManifest(*root)) {
        const std::vector<std::uint32_t> words = testing::programWordsOf(
            testing::readFileText(*root / (entry.name + ".bin")));
        if (words.empty()) continue;
        std::string plain, cold, warm, batch;
        const auto status = disasm::appendProgram(words.data(), words.size(), plain, nullptr);
        disasm::InstructionMemo own;
        EXPECT_EQ(disasm::appendProgram(words.data(), words.size(), cold, &own), status) << entry.name;
        EXPECT_EQ(disasm::appendProgram(words.data(), words.size(), warm, &own), status) << entry.name;
        EXPECT_EQ(disasm::appendProgram(words.data(), words.size(), batch, &shared), status) << entry.name;
        EXPECT_EQ(cold, plain) << entry.name;
        EXPECT_EQ(warm, plain) << entry.name;
        EXPECT_EQ(batch, plain) << entry.name;
        ++programs;
        for (char c : plain) lines += c == '\n';
    }
    EXPECT_GT(programs, 0u);
    std::printf("%zu programs (%zu lines) print alike through the instruction memo; %zu distinct instructions\n",
                programs, lines, shared.size());

    // Four threads through one shared memo, each over every program from
    // its own starting point, so that they find and keep the same
    // instructions at the same time.
    std::vector<std::vector<std::uint32_t>> all;
    std::vector<std::string> plain;
    for (const auto& entry : testing::readManifest(*root)) {
        std::vector<std::uint32_t> words = testing::programWordsOf(
            testing::readFileText(*root / (entry.name + ".bin")));
        if (words.empty()) continue;
        plain.emplace_back();
        disasm::appendProgram(words.data(), words.size(), plain.back(), nullptr);
        all.push_back(std::move(words));
    }
    disasm::InstructionMemo memo;
    std::atomic<std::size_t> differing{0};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t k = 0; k < all.size(); ++k) {
                const std::size_t i = (k + t * all.size() / 4) % all.size();
                std::string text;
                disasm::appendProgram(all[i].data(), all[i].size(), text, &memo);
                if (text != plain[i]) ++differing;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(differing.load(), 0u);
    std::printf("and alike on four threads through one shared memo of %zu instructions\n", memo.size());
}

TEST(InstructionMemoCorpus, EveryProgramPrintsAlikeThroughTheMemo) { checkCorpus(testing::mainCorpus); }
TEST(InstructionMemoCorpusSm51, EveryProgramPrintsAlikeThroughTheMemo) { checkCorpus(testing::sm51Corpus); }

}  // namespace
}  // namespace tpfasm
