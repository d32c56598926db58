// Every program of both corpora prints the same text through the memo of
// printed instructions as without it: on a memo of its own, a second time
// through that memo, and through one warmed by every other program (the
// order of the batch). Shows that an instruction's line depends on its
// words and register naming alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "container/find_shader_chunk.h"
#include "disassembler/instruction_memo.h"
#include "disassembler/print_program.h"
#include "format/fields.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

std::vector<std::uint32_t> programWords(const std::string& bin) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bin.data());
    const auto span = findShaderChunkSpan(data, bin.size());
    if (!span) return {};
    std::vector<std::uint32_t> words(span->dataSize / 4);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = format::readLe32(data + span->dataOffset + 4 * i);
    return words;
}

void checkCorpus(const testing::Corpus& which) {
    const auto root = testing::corpusRoot(which);
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(which);
    disasm::InstructionMemo shared;
    std::size_t programs = 0, lines = 0;
    for (const auto& entry : testing::readManifest(*root)) {
        const std::vector<std::uint32_t> words = programWords(testing::readFileText(*root / (entry.name + ".bin")));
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
}

TEST(InstructionMemoCorpus, EveryProgramPrintsAlikeThroughTheMemo) { checkCorpus(testing::mainCorpus); }
TEST(InstructionMemoCorpusSm51, EveryProgramPrintsAlikeThroughTheMemo) { checkCorpus(testing::sm51Corpus); }

}  // namespace
}  // namespace tpfasm
