/*
 * Turns instruction records back into program tokens, appended to the caller's list. The opcode
 * token's place is taken first and filled last, when the length is known; between them go extended
 * tokens, operands and raw words in the order the opcode table gives. Operands and indexes call
 * each other, since a relative index is an operand itself, kept in a slot of the owning
 * instruction, which is why the owner is passed along.
 */
#include "format/encode_instruction.h"

#include "format/opcode_table.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/token_fields.h"

namespace tpfasm::format {

namespace {

std::uint32_t operandToken(const Operand& op, bool extended) {
    std::uint32_t token = OperandToken::components.make(op.components) | OperandToken::type.make(op.type) |
                          OperandToken::indexDimension.make(op.indexDimension) |
                          OperandToken::extended.make(extended ? 1 : 0);
    // The selection fields are written only for four components; for other counts the decoder
    // stores them as 0.
    if (op.components == componentsFour) {
        token = OperandToken::selection.set(OperandToken::selectionMode.set(token, op.selectionMode), op.selection);
    }
    for (unsigned i = 0; i < op.indexDimension && i < op.index.size(); ++i) {
        token = OperandToken::representation(i).set(token, op.index[i].representation);
    }
    return token;
}

void appendIndexWords(const Instruction& owner, const OperandIndex& index, TokenList& out) {
    switch (index.representation) {
        case indexImmediate64:
        case indexImmediate64PlusRelative:
            // The high word goes first, as the decoder reads it: 0x100000002 is written as 1, then
            // 2.
            out.push_back(std::uint32_t(index.immediate >> 32));
            out.push_back(std::uint32_t(index.immediate));
            break;
        case indexImmediate32:
        case indexImmediate32PlusRelative:
            out.push_back(std::uint32_t(index.immediate));
            break;
        default:
            break;
    }
    // The index's operand follows its immediate words. A negative slot means no operand, and slots
    // from indexOperandCount on may hold leftovers, as records are reused.
    if (index.relative >= 0 && unsigned(index.relative) < owner.indexOperandCount) {
        appendOperandWords(owner, owner.indexOperands[unsigned(index.relative)], out);
    }
}

// The extended opcode tokens of `inst`, each but the last saying that
// another follows.
void appendExtendedOpcodeTokens(const Instruction& inst, TokenList& out) {
    const std::size_t start = out.size();
    if (inst.hasOffsets) {
        std::uint32_t fields = 0;
        for (unsigned i = 0; i < 3; ++i) fields = TexelOffsetToken::offsets[i].set(fields, std::uint32_t(inst.offsets[i]));
        out.push_back(makeExtendedOpcodeToken(extendedOpcodeSampleControls, fields));
    }
    if (inst.hasResourceDimension) {
        out.push_back(makeExtendedOpcodeToken(extendedOpcodeResourceDim,
                                              ResourceDimensionToken::dimension.make(inst.resourceDimension) |
                                                  ResourceDimensionToken::stride.make(inst.structureStride)));
    }
    if (inst.hasReturnType) {
        out.push_back(makeExtendedOpcodeToken(extendedOpcodeResourceReturnType, ReturnTypeToken::all.make(inst.returnType)));
    }
    // With three tokens the first two get the bit; with one or none the loop does nothing.
    for (std::size_t i = start; i + 1 < out.size(); ++i) out[i] = ExtendedOpcodeToken::extended.set(out[i], 1);
}

void appendOperands(const Instruction& inst, TokenList& out) {
    for (unsigned i = 0; i < inst.operandCount; ++i) appendOperandWords(inst, inst.operands[i], out);
}

void appendRaw(const Instruction& inst, TokenList& out) {
    out.insert(out.end(), inst.raw.begin(), inst.raw.begin() + inst.rawCount);
}

}  // namespace

void appendOperandWords(const Instruction& owner, const Operand& op, TokenList& out) {
    // The extended token is written only when one of its fields is set; without it the decoder
    // reads all three as zero.
    const bool extended = op.modifier != 0 || op.minPrecision != 0 || op.nonUniform;
    out.push_back(operandToken(op, extended));
    if (extended) {
        out.push_back(makeExtendedOperandToken(extendedOperandModifier,
                                               ExtendedOperandToken::modifier.make(op.modifier) |
                                                   ExtendedOperandToken::minPrecision.make(op.minPrecision) |
                                                   ExtendedOperandToken::nonUniform.make(op.nonUniform ? 1 : 0)));
    }
    // An immediate carries its values in place of indexes, so nothing more follows them.
    if (op.type == operandImmediate32 || op.type == operandImmediate64) {
        out.insert(out.end(), op.values.begin(), op.values.begin() + op.valueCount);
        return;
    }
    for (unsigned i = 0; i < op.indexDimension && i < op.index.size(); ++i) appendIndexWords(owner, op.index[i], out);
}

void appendInstructionWords(const Instruction& inst, TokenList& out) {
    const std::size_t start = out.size();
    out.push_back(0);
    if (inst.opcode == opCustomData) {
        // Holds the place of the block length, which counts both leading words: four words of data
        // give 6.
        out.push_back(0);
        out.insert(out.end(), inst.rest, inst.rest + inst.restCount);
        out[start] = makeCustomDataToken(inst.controls);
        out[start + CustomDataBlock::lengthWord] = std::uint32_t(out.size() - start);
        return;
    }
    appendExtendedOpcodeTokens(inst, out);
    // Must be taken before operands are appended: up to here only extended tokens can have made
    // the list longer.
    const bool extended = out.size() > start + 1;
    switch (opcodeInfo(inst.opcode).layout) {
        case Layout::operands: appendOperands(inst, out); break;
        case Layout::operandsThenRaw:
            appendOperands(inst, out);
            appendRaw(inst, out);
            break;
        case Layout::rawThenOperands:
            appendRaw(inst, out);
            appendOperands(inst, out);
            break;
        case Layout::raw: appendRaw(inst, out); break;
        case Layout::rest:
        case Layout::customData: break;
    }
    // Words the layout did not take, or the whole body for Layout::rest. The decoder leaves rest
    // pointing into the program it read, so those tokens must still exist here.
    if (inst.rest != nullptr) out.insert(out.end(), inst.rest, inst.rest + inst.restCount);
    // The length includes the opcode token: three operands of two words each, with nothing
    // extended, give 7.
    out[start] = OpcodeToken::extended.set(
        makeOpcodeToken(inst.opcode, out.size() - start, OpcodeToken::controls.make(inst.controls)), extended ? 1 : 0);
}

}  // namespace tpfasm::format
