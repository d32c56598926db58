// Random well-formed programs printed by our disassembler and encoded back
// line by line: every instruction's words must come back. The fuzz target
// program_roundtrip runs the same property on inputs it searches for.
#include <gtest/gtest.h>

#include "check/small_random.h"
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

}  // namespace
}  // namespace tpfasm
