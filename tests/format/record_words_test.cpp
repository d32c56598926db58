// Records and words both ways: a record built field by field encodes to
// the words of real programs and decodes back to itself, and every
// instruction of the demo's shaders and of random programs decodes into a
// record that encodes back to its own words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check/small_random.h"
#include "format/decode_instruction.h"
#include "format/encode_instruction.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "support/demo_shaders.h"
#include "support/program_words.h"
#include "support/random_program.h"

namespace tpfasm {
namespace {

using namespace format;

TokenList wordsOf(const Instruction& inst) {
    TokenList words;
    appendInstructionWords(inst, words);
    return words;
}

// `words` as one instruction decoded, then encoded again.
TokenList throughRecord(const TokenList& words, Instruction& inst) {
    EXPECT_EQ(decodeInstruction(words.data(), words.size(), 0, inst), DecodeStatus::ok);
    return wordsOf(inst);
}

Operand registerOperand(std::uint32_t type, std::uint32_t index, std::uint32_t mode, std::uint32_t selection) {
    Operand op;
    op.type = type;
    op.components = componentsFour;
    op.selectionMode = std::uint16_t(mode);
    op.selection = std::uint16_t(selection);
    op.indexDimension = 1;
    op.index[0].immediate = index;
    return op;
}

// sample_aoffimmi_indexable(1,-2,3)(texture2d)(float,float,float,float)
// r0.xyzw, v1.xyxx, t0.xyzw, s0: the extended tokens in their order, each
// saying whether another follows.
TEST(RecordWords, ExtendedOpcodeTokensChainInOrder) {
    Instruction inst;
    inst.opcode = opSample;
    inst.hasOffsets = true;
    inst.offsets = {1, -2, 3};
    inst.hasResourceDimension = true;
    inst.resourceDimension = dimensionTexture2D;
    inst.hasReturnType = true;
    inst.returnType = 0x5555;
    inst.operandCount = 4;
    inst.operands[0] = registerOperand(operandTemp, 0, selectionMask, 0xF);
    inst.operands[1] = registerOperand(operandInput, 1, selectionSwizzle, 0x04);
    inst.operands[2] = registerOperand(operandResource, 0, selectionSwizzle, 0xE4);
    inst.operands[3] = registerOperand(operandSampler, 0, selectionMask, 0);
    inst.operands[3].components = componentsNone;
    const TokenList expected = {0x8C000045, 0x8007C201, 0x800000C2, 0x00155543, 0x001000F2, 0x00000000,
                                0x00101046, 0x00000001, 0x00107E46, 0x00000000, 0x00106000, 0x00000000};
    EXPECT_EQ(wordsOf(inst), expected);
    Instruction back;
    EXPECT_EQ(throughRecord(expected, back), expected);
    EXPECT_EQ(back.offsets[1], -2);
    EXPECT_EQ(back.resourceDimension, dimensionTexture2D);
}

// -|cb0[r1.x + 2].y| {min16f} {nonuniform} as the source of a mov: the
// extension carries modifier, precision and nonuniform; the relative index
// is an operand of its own after the immediate part.
TEST(RecordWords, RelativeIndicesAndExtensionsComeBack) {
    const TokenList words = {0x09000036, 0x00100012, 0x00000002, 0x8620801A, 0x000240C1,
                             0x00000000, 0x00000002, 0x0010000A, 0x00000001};
    Instruction inst;
    EXPECT_EQ(throughRecord(words, inst), words);
    const Operand& source = inst.operands[1];
    EXPECT_EQ(source.modifier, modifierAbsoluteNegate);
    EXPECT_EQ(source.minPrecision, 1);
    EXPECT_TRUE(source.nonUniform);
    EXPECT_EQ(source.index[1].representation, indexImmediate32PlusRelative);
    ASSERT_GE(source.index[1].relative, 0);
    EXPECT_EQ(inst.indexOperands[unsigned(source.index[1].relative)].type, operandTemp);
}

// A 64-bit immediate index keeps its high word first; an immediate
// constant buffer's length is its second word; a declaration's plain
// tokens follow its operand.
TEST(RecordWords, IndicesBlocksAndDeclarationsComeBack) {
    const std::vector<TokenList> cases = {
        {0x06000036, 0x00100012, 0x00000000, 0x0050000A, 0x00000001, 0x00000002},   // a 64-bit index
        {0x00001835, 0x0000000A, 1, 2, 3, 4, 5, 6, 7, 8},                          // dcl_immediateConstantBuffer
        {0x04001858, 0x00107000, 0x00000003, 0x00005555},                            // dcl_resource_texture2d
        {0x0400009E, 0x0011E000, 0x00000000, 0x00000010},                            // dcl_uav_structured, stride
        {0x010018BE},                                                                // sync_g_t
    };
    for (const TokenList& words : cases) {
        Instruction inst;
        EXPECT_EQ(throughRecord(words, inst), words) << std::hex << words[0];
    }
}

// Every instruction from word 2 on comes back from its record; returns
// how many were decoded.
std::size_t checkProgram(const std::vector<std::uint32_t>& program, const std::string& what) {
    std::size_t instructions = 0;
    Instruction inst;
    for (std::size_t pos = 2; pos < program.size(); pos += inst.length) {
        if (decodeInstruction(program.data(), program.size(), pos, inst) != DecodeStatus::ok) {
            ADD_FAILURE() << what << ": word " << pos << " does not decode";
            break;
        }
        ++instructions;
        const TokenList original(program.begin() + std::ptrdiff_t(pos), program.begin() + std::ptrdiff_t(pos + inst.length));
        EXPECT_EQ(wordsOf(inst), original) << what << ": the instruction at word " << pos;
    }
    return instructions;
}

TEST(RecordWords, DemoProgramsComeBackFromTheirRecords) {
    std::size_t instructions = 0;
    for (const testing::DemoShader& shader : testing::demoShaders()) {
        instructions += checkProgram(testing::programWordsOf(testing::readDemoShader(shader.name)), shader.name);
    }
    EXPECT_GT(instructions, 0u);
}

TEST(RecordWords, RandomProgramsComeBackFromTheirRecords) {
    testing::SmallRandom random(20270105);
    const testing::Pick pick = [&](std::uint32_t range) { return random(range); };
    for (int program = 0; program < 200; ++program) {
        const auto model = program % 2 ? testing::ProgramModel::model51 : testing::ProgramModel::model50;
        const testing::RandomProgram p = testing::makeRandomProgram(pick, 40, model, testing::LiteralValues::anyBits);
        checkProgram(p.words, "program " + std::to_string(program));
    }
}

}  // namespace
}  // namespace tpfasm
