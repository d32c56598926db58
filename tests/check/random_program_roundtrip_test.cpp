// Random well-formed programs printed by our disassembler and encoded back
// line by line: every instruction's words must come back. The fuzz target
// program_roundtrip runs the same property on inputs it searches for.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "check/check_records.h"
#include "check/file_context.h"
#include "check/disassemble_and_check.h"
#include "check/small_random.h"
#include "container/make_container.h"
#include "format/fields.h"
#include "rebuild/rebuild.h"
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

std::string hexWords(const TokenList& words, std::size_t from, std::size_t to) {
    std::string s;
    char buffer[12];
    for (std::size_t i = from; i < to && i < words.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, " %08X", words[i]);
        s += buffer;
    }
    return s;
}

// The program of the shader chunk of a container with one chunk.
TokenList programOf(const ByteBuffer& container) {
    const std::size_t chunk = format::readLe32(container.data() + 32);
    const std::size_t size = format::readLe32(container.data() + chunk + 4);
    TokenList words(size / 4);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = format::readLe32(container.data() + chunk + 8 + 4 * i);
    return words;
}

// The batch tool's two passes on the program in a container: the checked
// text (our disassembler's, literals printed with six decimals as the
// platform prints them, repaired by the check), then the container rebuilt
// from that text. The first fault, described: a line the check logs, or an
// instruction the rebuilt program holds otherwise.
std::optional<std::string> firstBatchPathMismatch(const testing::RandomProgram& p) {
    const bool model5 = ((p.words[0] >> 4) & 0xF) >= 5;
    const ByteBuffer container = testing::makeContainer({{model5 ? "SHEX" : "SHDR", testing::wordsAsBytes(p.words)}});
    CheckRecords records;
    ByteBuffer text;
    FileContext context;
    context.records = &records;
    if (disassembleAndCheck(container, text, context) != 0) return "the check refused the container";
    for (const auto& [key, words] : records.logEntries) {
        return "the check logs \"" + key + "\":" + hexWords(words, 0, words.size());
    }
    for (const std::string& misfit : records.floatMisfits) return "a repaired literal does not read back:\n" + misfit;
    const TokenList rebuilt = programOf(rebuildShaderChunk(text, container));
    if (rebuilt == p.words) return std::nullopt;
    std::size_t at = 2;  // past the version and the length
    while (at < rebuilt.size() && at < p.words.size() && rebuilt[at] == p.words[at]) ++at;
    std::size_t instruction = 0;
    while (instruction + 1 < p.starts.size() && p.starts[instruction + 1] <= at) ++instruction;
    const std::size_t from = p.starts.empty() ? 0 : p.starts[instruction];
    const std::size_t to = instruction + 1 < p.starts.size() ? p.starts[instruction + 1] : p.words.size();
    const std::string whole(text.begin(), text.end());
    return "the rebuilt program differs at word " + std::to_string(at) + ", in instruction " +
           std::to_string(instruction) + ":" + hexWords(p.words, from, to) + "\n  rebuilt" +
           hexWords(rebuilt, from, to) + "\n  text:\n" + whole;
}

// Programs whose literals and immediate constant buffers hold values of
// any bits, with modifiers and every precision note on every operand form,
// through the batch tool's passes: whatever the check repairs comes back.
TEST(RandomProgramRoundTrip, TheBatchPathGivesBackEveryProgram) {
    testing::SmallRandom random(20261224);
    const testing::Pick pick = [&](std::uint32_t range) { return random(range); };
    for (int program = 0; program < 1000; ++program) {
        const auto model = program % 3 == 2 ? testing::ProgramModel::model51 : testing::ProgramModel::model50;
        const testing::RandomProgram p = testing::makeRandomProgram(pick, 40, model, testing::LiteralValues::anyBits);
        const auto mismatch = firstBatchPathMismatch(p);
        ASSERT_FALSE(mismatch.has_value()) << "program " << program << ": " << *mismatch;
    }
}

}  // namespace
}  // namespace tpfasm
