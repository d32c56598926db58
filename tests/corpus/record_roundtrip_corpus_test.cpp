// Every instruction of both corpora decoded into a record and encoded
// again from it gives its own words: the record keeps all that the words
// of real programs say, and the encoder writes it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "format/decode_instruction.h"
#include "format/encode_instruction.h"
#include "support/corpus.h"
#include "support/program_words.h"

namespace tpfasm {
namespace {

// Walks each program from instruction to instruction: decodes at pos, encodes the record again and
// compares with the program's own words, then steps on by the length that the decoder stored in
// inst.
void checkCorpus(const testing::Corpus& which) {
    const auto root = testing::corpusRoot(which);
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(which);
    std::size_t programs = 0, instructions = 0, same = 0;
    std::size_t shown = 0;
    format::Instruction inst;
    TokenList words;
    for (const auto& entry : testing::readManifest(*root)) {
        const std::vector<std::uint32_t> program = testing::programWordsOf(
            testing::readFileText(*root / (entry.name + ".bin")));
        // Words 0 and 1 are the version and length tokens, so instructions start at word 2.
        if (program.size() < 2) continue;
        ++programs;
        for (std::size_t pos = 2; pos < program.size(); pos += inst.length) {
            // Leaves the walk before the count goes up, so the total covers decoded instructions
            // only.
            if (format::decodeInstruction(program.data(), program.size(), pos, inst) != format::DecodeStatus::ok) break;
            ++instructions;
            // The encoder appends, so without this the words of the instruction before would stay
            // in front.
            words.clear();
            format::appendInstructionWords(inst, words);
            // With both ends given, std::equal also compares the lengths, so an encoding with too
            // few or too many words counts as different.
            if (std::equal(words.begin(), words.end(), program.begin() + std::ptrdiff_t(pos),
                           program.begin() + std::ptrdiff_t(pos + inst.length)) && words.size() == inst.length) {
                ++same;
                continue;
            }
            // Only the first five differences are spelled out; later ones still show as same
            // falling behind instructions in the last check.
            if (shown++ < 5) {
                std::string text = entry.name + " word " + std::to_string(pos) + ":";
                for (std::size_t k = pos; k < pos + inst.length; ++k) text += " " + std::to_string(program[k]);
                text += "; from its record:";
                for (const std::uint32_t w : words) text += " " + std::to_string(w);
                ADD_FAILURE() << text;
            }
        }
    }
    std::printf("%zu programs, %zu instructions, %zu come back from their records\n", programs, instructions, same);
    EXPECT_GT(programs, 0u);
    EXPECT_EQ(same, instructions);
}

TEST(RecordRoundTripCorpus, InstructionsComeBackFromTheirRecords) { checkCorpus(testing::mainCorpus); }
TEST(RecordRoundTripCorpus, Sm51InstructionsComeBackFromTheirRecords) { checkCorpus(testing::sm51Corpus); }

}  // namespace
}  // namespace tpfasm
