// The line check with the real assembler: the compiled tokens are the
// assembler's own with literal values or an empty operand extension
// changed, as compilers write them.
#include <gtest/gtest.h>

#include <string>

#include "assembler/encode_line.h"
#include "check/check_line.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

struct Repair {
    std::string line;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> values;  // encoded bits -> compiled bits
    std::string repaired;
};

class CheckWithAssembler : public ::testing::TestWithParam<Repair> {
protected:
    void SetUp() override { encodingLog().clear(); }
};

// Every value whose bits the test names is changed in the compiled tokens.
TEST_P(CheckWithAssembler, LiteralsRepairedNothingRecorded) {
    const Repair& c = GetParam();
    const TokenList encoded = encodeLine(c.line.substr(c.line.find_first_not_of(' ')));
    ASSERT_FALSE(encoded.empty()) << c.line;
    TokenList reference = encoded;
    std::size_t from = 1;
    for (const auto& [bits, compiled] : c.values) {
        while (from < reference.size() && reference[from] != bits) ++from;
        ASSERT_LT(from, reference.size()) << std::hex << bits;
        reference[from++] = compiled;
    }
    EXPECT_EQ(checkAndRepairLine(c.line, reference), c.repaired);
    EXPECT_TRUE(encodingLog().empty());
    // The repaired text assembles to the compiled tokens.
    EXPECT_EQ(encodeLine(c.repaired.substr(c.repaired.find_first_not_of(' '))), reference);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, CheckWithAssembler,
    ::testing::Values(
        Repair{"mov r0.x, l(0.333333)", {{0x3EAAAA9F, 0x3EAAAAAB}}, "mov r0.x, l(0.333333343)"},
        Repair{"  mul r0.x, r0.x, l(1.000000)", {{0x3F800000, 0x3F800001}}, "  mul r0.x, r0.x, l(1.00000012)"},
        Repair{"add r0.xyzw, r1.xyzw, l(0.100000, 1.000000, 0, 0)", {{0x3F800000, 0x3F800001}},
               "add r0.xyzw, r1.xyzw, l(0.100000, 1.00000012, 0, 0)"},
        Repair{"mad r0.x, r0.x, l(0.333333), l(0.000001)", {{0x3EAAAA9F, 0x3EAAAAAB}, {0x358637BD, 0x358637BE}},
               "mad r0.x, r0.x, l(0.333333343), l(0.00000100000011)"},
        Repair{"dcl_immediateConstantBuffer { { 1.000000, 0, 0, 0},\n"
               "                              { 0, 0.333333, 0, 1.000000} }",
               {{0x3F800000, 0x3F800001}, {0x3EAAAA9F, 0x3EAAAAAB}, {0x3F800000, 0xBF800000}},
               "dcl_immediateConstantBuffer { { 1.00000012, 0, 0, 0},\n"
               "                              { 0, 0.333333343, 0, -1.00000000} }"}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.line); }));

// The compiler may mark an operand as extended by an extension that names
// no modifier; the assembler writes the operand without it.
TEST(CheckWithAssemblerShifted, EmptyOperandExtensionPasses) {
    encodingLog().clear();
    const std::string line = "add r0.x, r1.x, r2.x";
    const TokenList encoded = encodeLine(line);
    ASSERT_GE(encoded.size(), 4u);
    TokenList reference = encoded;
    // Opcode, destination and its index, then the first source's operand
    // token: extended, its extension right after it, one token longer.
    reference[0] += 1u << 24;
    reference[3] |= 0x80000000u;
    reference.insert(reference.begin() + 4, 1);
    EXPECT_EQ(checkAndRepairLine(line, reference), line);
    EXPECT_TRUE(encodingLog().empty());
    reference[4] = 0x41;  // a negate: not the same line
    EXPECT_EQ(checkAndRepairLine(line, reference), line);
    EXPECT_EQ(encodingLog().size(), 2u);
}

}  // namespace
}  // namespace tpfasm
