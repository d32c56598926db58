// Random well-formed programs printed by our disassembler and encoded back
// line by line: every instruction's words must come back. The fuzz target
// program_roundtrip runs the same property on inputs it searches for.
#include <gtest/gtest.h>

#include "check/small_random.h"
#include "support/encoder_purity.h"
#include "support/random_program.h"

namespace tpfasm {
namespace {

TEST(RandomProgramRoundTrip, EveryLineGivesBackItsInstructionsWords) {
    testing::SmallRandom random(20261221);
    const testing::Pick pick = [&](std::uint32_t range) { return random(range); };
    for (int program = 0; program < 400; ++program) {
        const testing::RandomProgram p = testing::makeRandomProgram(pick, 40);
        const auto mismatch = testing::firstRoundTripMismatch(p);
        ASSERT_FALSE(mismatch.has_value()) << "program " << program << ": " << *mismatch;
    }
}

// The same with shader model 5.1's ranged registers.
TEST(RandomProgramRoundTrip, RangedRegistersGiveBackTheirWords) {
    testing::SmallRandom random(20261222);
    const testing::Pick pick = [&](std::uint32_t range) { return random(range); };
    for (int program = 0; program < 200; ++program) {
        const testing::RandomProgram p = testing::makeRandomProgram(pick, 40, testing::ProgramModel::model51);
        const auto mismatch = testing::firstRoundTripMismatch(p);
        ASSERT_FALSE(mismatch.has_value()) << "program " << program << ": " << *mismatch;
    }
}

// Every line of random programs of both models encodes to the same words
// indented or not, directly and through the run's cache.
TEST(RandomProgramRoundTrip, LeadingBlanksChangeNoWord) {
    testing::SmallRandom random(20261223);
    const testing::Pick pick = [&](std::uint32_t range) { return random(range); };
    std::vector<std::string> lines;
    for (int program = 0; program < 200; ++program) {
        const auto model = program % 2 ? testing::ProgramModel::model51 : testing::ProgramModel::model50;
        const testing::RandomProgram p = testing::makeRandomProgram(pick, 40, model);
        std::string text;
        ASSERT_EQ(disasm::appendProgram(p.words.data(), p.words.size(), text), disasm::ProgramStatus::ok);
        for (std::string& line : splitLines(text)) lines.push_back(std::move(line));
    }
    testing::expectLeadingBlanksChangeNothing(lines, "random programs");
}

}  // namespace
}  // namespace tpfasm
