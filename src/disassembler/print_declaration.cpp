/*
 * Writes one listing line for a declaration record, choosing its layout by opcode in
 * appendDeclaration. What gets printed comes from bit fields of the opcode token, from decoded
 * operands, and from the two word arrays raw and rest, which small accessors read with a bounds
 * check. Resource, sampler, UAV and constant-buffer declarations share the range helpers, where
 * isRange decides between the plain register and the 5.1 form with a register space at the end.
 * Text is appended in order and nothing is taken back, so a record with too few words still yields
 * a line, only shorter or with zeros.
 */
#include "disassembler/print_declaration.h"

#include <algorithm>

#include "disassembler/format_literal.h"
#include "disassembler/print_instruction.h"
#include "disassembler/print_operand.h"
#include "format/declaration_values.h"
#include "format/keywords.h"
#include "format/register_names.h"
#include "format/opcodes.h"
#include "format/token_fields.h"

namespace tpfasm::disasm {

namespace {

using namespace tpfasm::format;

// Prints nothing when operand i is absent; the separators around it still appear, so the line
// keeps its shape.
void appendOperandAt(TextOut& out, const Instruction& inst, unsigned i) {
    if (i < inst.operandCount) appendOperand(out, inst, inst.operands[i], LiteralType::integer);
}

// A missing word reads as 0, which lets the cases below print counts without checking rawCount
// themselves.
std::uint32_t rawAt(const Instruction& inst, unsigned i) { return i < inst.rawCount ? inst.raw[i] : 0; }

void appendCount(TextOut& out, std::uint32_t value) { appendUnsignedDecimal(out, value); }

// The declaration's name and the blank after it.
void appendName(TextOut& out, const OpcodeInfo& info) {
    out.append(info.name);
    out.push_back(' ');
}

void appendUavFlags(TextOut& out, const Instruction& inst) {
    if (UavControls::globallyCoherent.in(inst.token)) out.append(globallyCoherentSuffix);
    if (UavControls::rasterizerOrdered.in(inst.token)) out.append(rasterizerOrderedSuffix);
}

// Same rule as rawAt, for the rest words, where range declarations keep the register space.
std::uint32_t restAt(const Instruction& inst, unsigned i) { return i < inst.restCount ? inst.rest[i] : 0; }

// A 5.1 declaration's range, ID then first and last register: "T0[0:0]",
// "T1[2:*]" when it is unbounded.
void appendRange(TextOut& out, const Instruction& inst) {
    // Both callers test isRange first, which is what guarantees that the operand has three
    // indices: ID, first register, last register.
    if (inst.operandCount == 0) return;
    const Operand& op = inst.operands[0];
    out.append(rangedRegisterPrefix(op.type));
    appendUnsignedDecimal(out, op.index[0].immediate);
    out.push_back('[');
    appendUnsignedDecimal(out, op.index[1].immediate);
    out.push_back(':');
    // The end of an unbounded range is a marker value, so it must be compared before it is printed
    // as a number.
    if (op.index[2].immediate == unboundedRangeEnd) out.append(unboundedRangeText);
    else appendUnsignedDecimal(out, op.index[2].immediate);
    out.push_back(']');
}

// appendBinding, appendConstantBuffer and appendSpace all ask this question, so their lines show
// both the bracketed range and its space or neither. The count test comes before the look at
// operand 0.
bool isRange(const Instruction& inst) {
    return inst.ranged && inst.operandCount > 0 && inst.operands[0].indexDimension == 3;
}

// The register (or 5.1 range) that a resource, sampler or UAV declaration binds.
void appendBinding(TextOut& out, const Instruction& inst) {
    if (isRange(inst)) appendRange(out, inst);
    else appendOperandAt(out, inst, 0);
}

// The register space that ends a 5.1 range declaration, the word at
// `position` after the declaration's other tokens.
void appendSpace(TextOut& out, const Instruction& inst, unsigned position) {
    // Outside the range form no word is read and nothing is printed, so callers can call this
    // unconditionally. Position is 0 except for constant buffers, whose size takes word 0 and
    // pushes the space to word 1.
    if (!isRange(inst)) return;
    out.append(", ");
    out.append(registerSpaceKeyword);
    appendUnsignedDecimal(out, restAt(inst, position));
}

// The register and its index of a declaration that names one directly:
// "CB0[4]" (the listing writes constant-buffer declarations in capitals);
// in 5.1 the range and the size, "CB0[0:0][4]", and the space.
void appendConstantBuffer(TextOut& out, const Instruction& inst) {
    if (inst.operandCount == 0) return;
    const Operand& op = inst.operands[0];
    if (isRange(inst)) {
        appendRange(out, inst);
        out.push_back('[');
        // In the range form the three indices are taken by ID and bounds, so the size comes from
        // the first rest word; in the plain form it is the operand's second index.
        appendUnsignedDecimal(out, restAt(inst, 0));
        out.push_back(']');
    } else {
        out.append(constantBufferDeclarationPrefix);
        appendUnsignedDecimal(out, op.index[0].immediate);
        if (op.indexDimension >= 2) {
            out.push_back('[');
            appendUnsignedDecimal(out, op.index[1].immediate);
            out.push_back(']');
        }
    }
    out.append(", ");
    out.append(keywordText(constantBufferAccess, ConstantBufferControls::accessPattern.get(inst.token)));
    appendSpace(out, inst, 1);
}

// Writes the prefix before each number: IDs 3 and 5 with prefix "ft" give " = {ft3, ft5}", and a
// count of 0 gives empty braces. The caller must have limited count to the words that exist, since
// ids is read unchecked.
void appendIdList(TextOut& out, std::string_view prefix, const std::uint32_t* ids, std::size_t count) {
    out.append(" = {");
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) out.append(", ");
        out.append(prefix);
        appendUnsignedDecimal(out, ids[i]);
    }
    out.push_back('}');
}

void appendFunctionTable(TextOut& out, const Instruction& inst) {
    out.append(opcodeInfo(opDclFunctionTable).name);
    out.push_back(' ');
    out.append(registerPrefix(operandFunctionTable));
    // Rest holds the table's number, the count of bodies, then their IDs. Both leading words must
    // exist before they are read, and the test also keeps restCount - 2 below from wrapping.
    if (inst.restCount < 2) return;
    appendUnsignedDecimal(out, inst.rest[0]);
    // The stored count is capped by the words present: with restCount 4 and a count of 5, two IDs
    // are listed.
    const std::size_t listed = std::min<std::size_t>(inst.rest[1], inst.restCount - 2);
    appendIdList(out, registerPrefix(operandFunctionBody), inst.rest + 2, listed);
}

// dcl_interface fpN[array size][call sites] = {ft...}.
void appendInterface(TextOut& out, const Instruction& inst) {
    out.append(opcodeInfo(opDclInterface).name);
    if (InterfaceControls::dynamicIndexed.in(inst.token)) out.append(dynamicIndexedSuffix);
    out.push_back(' ');
    out.append(registerPrefix(operandInterface));
    // The printed order differs from the stored one: word 0 is the interface number, word 2 packs
    // the array size and table count, and word 1, the call sites, is printed last before the list.
    // Fewer than three words leave only the name and prefix.
    if (inst.restCount < 3) return;
    appendUnsignedDecimal(out, inst.rest[0]);
    out.push_back('[');
    appendUnsignedDecimal(out, InterfaceWord::arraySize.get(inst.rest[2]));
    out.append("][");
    appendUnsignedDecimal(out, inst.rest[1]);
    out.push_back(']');
    const std::size_t listed = std::min<std::size_t>(InterfaceWord::tableCount.get(inst.rest[2]), inst.restCount - 3);
    appendIdList(out, registerPrefix(operandFunctionTable), inst.rest + 3, listed);
}

void appendGlobalFlags(TextOut& out, const Instruction& inst) {
    out.append(opcodeInfo(opDclGlobalFlags).name);
    out.push_back(' ');
    bool first = true;
    const std::uint32_t flags = GlobalFlagsControls::flags.get(inst.token);
    for (const Keyword& flag : globalFlags) {
        // Flags come out in the order of the keyword table, and a bit with no row there is dropped
        // silently. With no match the line ends in the blank after the name.
        if (!(flags & flag.value)) continue;
        if (!first) out.append(" | ");
        out.append(flag.text);
        first = false;
    }
}

void appendInputPrimitive(TextOut& out, std::uint32_t primitive) {
    // The 32 patch values are consecutive, so the control-point count is the distance from the
    // first plus one: an offset of 2 prints 3. Values outside that span are looked up by name.
    if (primitive >= primitiveControlPointPatch1 && primitive < primitiveControlPointPatch1 + 32) {
        out.append(patchPrimitivePrefix);
        appendUnsignedDecimal(out, primitive - primitiveControlPointPatch1 + 1);
    } else {
        out.append(keywordText(inputPrimitives, primitive));
    }
}

}  // namespace

// The caller must pass the info that belongs to inst.opcode, since the cases here take the name
// from it; the global flags, function table and interface helpers look their name up by opcode
// instead.
void appendDeclaration(TextOut& out, const Instruction& inst, const OpcodeInfo& info) {
    const std::uint32_t t = inst.token;
    switch (inst.opcode) {
        case opDclGlobalFlags:
            appendGlobalFlags(out, inst);
            return;
        case opDclConstantBuffer:
            appendName(out, info);
            appendConstantBuffer(out, inst);
            return;
        case opDclSampler:
            appendName(out, info);
            appendBinding(out, inst);
            out.append(", ");
            out.append(keywordText(samplerModes, SamplerControls::mode.get(t)));
            appendSpace(out, inst, 0);
            return;
        case opDclResource: {
            const std::uint32_t dimension = ResourceControls::dimension.get(t);
            out.append(info.name);
            out.push_back('_');
            out.append(keywordText(resourceDimensions, dimension));
            if (dimension == dimensionTexture2DMS || dimension == dimensionTexture2DMSArray) {
                out.push_back('(');
                appendCount(out, ResourceControls::sampleCount.get(t));
                out.push_back(')');
            }
            out.push_back(' ');
            appendReturnTypes(out, rawAt(inst, 0));
            out.push_back(' ');
            appendBinding(out, inst);
            appendSpace(out, inst, 0);
            return;
        }
        case opDclUavTyped:
            out.append(info.name);
            out.push_back('_');
            out.append(keywordText(resourceDimensions, UavControls::dimension.get(t)));
            appendUavFlags(out, inst);
            out.push_back(' ');
            appendReturnTypes(out, rawAt(inst, 0));
            out.push_back(' ');
            appendBinding(out, inst);
            appendSpace(out, inst, 0);
            return;
        case opDclUavRaw:
            out.append(info.name);
            appendUavFlags(out, inst);
            out.push_back(' ');
            appendBinding(out, inst);
            appendSpace(out, inst, 0);
            return;
        case opDclUavStructured:
            out.append(info.name);
            appendUavFlags(out, inst);
            if (UavControls::hasCounter.in(t)) out.append(counterSuffix);
            out.push_back(' ');
            appendBinding(out, inst);
            out.append(", ");
            appendCount(out, rawAt(inst, 0));
            appendSpace(out, inst, 0);
            return;
        case opDclResourceRaw:
            appendName(out, info);
            appendBinding(out, inst);
            appendSpace(out, inst, 0);
            return;
        case opDclInput:
        case opDclOutput:
        case opDclStream:
            appendName(out, info);
            appendOperandAt(out, inst, 0);
            return;
        case opDclResourceStructured:
            appendName(out, info);
            appendBinding(out, inst);
            out.append(", ");
            appendCount(out, rawAt(inst, 0));
            appendSpace(out, inst, 0);
            return;
        case opDclTgsmRaw:
            appendName(out, info);
            appendOperandAt(out, inst, 0);
            out.append(", ");
            appendCount(out, rawAt(inst, 0));
            return;
        case opDclTgsmStructured:
            appendName(out, info);
            appendOperandAt(out, inst, 0);
            out.append(", ");
            appendCount(out, rawAt(inst, 0));
            out.append(", ");
            appendCount(out, rawAt(inst, 1));
            return;
        case opDclInputSgv:
        case opDclInputSiv:
        case opDclOutputSgv:
        case opDclOutputSiv:
            appendName(out, info);
            appendOperandAt(out, inst, 0);
            out.append(", ");
            out.append(keywordText(systemValues, SystemValueWord::name.get(rawAt(inst, 0))));
            return;
        case opDclInputPs:
        case opDclInputPsSgv:
        case opDclInputPsSiv:
            appendName(out, info);
            out.append(keywordText(interpolationModes, InputPsControls::interpolation.get(t)));
            out.push_back(' ');
            appendOperandAt(out, inst, 0);
            // The plain form has no system value, so its raw word must not be read as one; the
            // other two add it after the register.
            if (inst.opcode != opDclInputPs) {
                out.append(", ");
                out.append(keywordText(systemValues, SystemValueWord::name.get(rawAt(inst, 0))));
            }
            return;
        case opDclIndexRange:
            appendName(out, info);
            appendOperandAt(out, inst, 0);
            out.push_back(' ');
            appendCount(out, rawAt(inst, 0));
            return;
        case opDclTemps:
        case opDclMaxOutputVertexCount:
        case opDclHsForkPhaseInstanceCount:
        case opDclHsJoinPhaseInstanceCount:
        case opDclGsInstanceCount:
            appendName(out, info);
            appendCount(out, rawAt(inst, 0));
            return;
        case opDclIndexableTemp:
            appendName(out, info);
            // No operand is used here: raw words 0, 12 and 4 give the prefix followed by "0[12],
            // 4", that is register, array length and components.
            out.append(registerPrefix(operandIndexableTemp));
            appendCount(out, rawAt(inst, 0));
            out.push_back('[');
            appendCount(out, rawAt(inst, 1));
            out.append("], ");
            appendCount(out, rawAt(inst, 2));
            return;
        case opDclGsOutputPrimitiveTopology:
            appendName(out, info);
            out.append(keywordText(outputTopologies, OutputTopologyControls::topology.get(t)));
            // This line and the input primitive's end in a blank, unlike the tessellator lines
            // below.
            out.push_back(' ');
            return;
        case opDclGsInputPrimitive:
            appendName(out, info);
            appendInputPrimitive(out, InputPrimitiveControls::primitive.get(t));
            out.push_back(' ');
            return;
        case opDclInputControlPointCount:
        case opDclOutputControlPointCount:
            appendName(out, info);
            // The count sits in the opcode token itself, not in a following word.
            appendCount(out, ControlPointCountControls::count.get(t));
            return;
        case opDclTessDomain:
            appendName(out, info);
            out.append(keywordText(tessellatorDomains, TessellatorDomainControls::domain.get(t)));
            return;
        case opDclTessPartitioning:
            appendName(out, info);
            out.append(keywordText(tessellatorPartitionings, TessellatorPartitioningControls::partitioning.get(t)));
            return;
        case opDclTessOutputPrimitive:
            appendName(out, info);
            out.append(keywordText(tessellatorOutputPrimitives, TessellatorOutputControls::primitive.get(t)));
            return;
        case opDclHsMaxTessFactor:
            appendName(out, info);
            out.append("l(");
            // The raw word holds the bits of a float, so it goes through the literal printer and
            // gets the l(...) form of an immediate; 0x42800000 means 64.
            appendLiteralValue(out, rawAt(inst, 0), LiteralType::floating, inst.ties);
            out.push_back(')');
            return;
        case opDclThreadGroup:
            appendName(out, info);
            appendCount(out, rawAt(inst, 0));
            out.append(", ");
            appendCount(out, rawAt(inst, 1));
            out.append(", ");
            appendCount(out, rawAt(inst, 2));
            return;
        case opDclFunctionBody:
            appendName(out, info);
            out.append(registerPrefix(operandFunctionBody));
            appendCount(out, rawAt(inst, 0));
            return;
        case opDclFunctionTable:
            appendFunctionTable(out, inst);
            return;
        case opDclInterface:
            appendInterface(out, inst);
            return;
        default:
            // Opcodes without a case are listed by name alone, with no trailing blank.
            out.append(info.name);
            return;
    }
}

}  // namespace tpfasm::disasm
