// Shader model 5.1 programs: every hand-made ranged instruction prints
// the line its case names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disassembler/print_program.h"
#include "support/ranged_cases.h"

namespace tpfasm::disasm {
namespace {

using Words = std::vector<std::uint32_t>;

// Version 5.1 in the low byte: the major number in the high four bits, the minor in the low four.
constexpr std::uint32_t ps51 = 0x00000051;

std::string line51(const Words& body) {
    // The second header word is the length of the whole program in words, these two included: a
    // body of 3 words gives 5.
    Words p{ps51, std::uint32_t(body.size() + 2)};
    p.insert(p.end(), body.begin(), body.end());
    std::string text;
    EXPECT_EQ(appendProgram(p.data(), p.size(), text), ProgramStatus::ok);
    const std::string head = "ps_5_1\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // Drops the version heading and the last newline; a program that printed nothing after its
    // heading gives an empty line.
    return text.size() > head.size() ? text.substr(head.size(), text.size() - head.size() - 1) : "";
}

TEST(RangedProgramText, DeclarationsAndOperandsPrintTheirForms) {
    for (const testing::RangedCase& c : testing::rangedCases) EXPECT_EQ(line51(c.words), c.line) << c.what;
}

}  // namespace
}  // namespace tpfasm::disasm
