/*
 * Builds the listing text of ordinary instructions, sync and interface calls. appendInstruction
 * prints the name through appendInstructionName, whose suffix order is fixed, and then the
 * operands, destinations first. The helpers only append to the text, so the order of calls is the
 * order on the line. appendReturnTypes also serves declarations, which print the same
 * parenthesised group of four types.
 */
#include "disassembler/print_instruction.h"

#include "disassembler/format_literal.h"
#include "disassembler/print_operand.h"
#include "format/declaration_values.h"
#include "format/keywords.h"
#include "format/opcodes.h"
#include "format/token_fields.h"
#include "format/operand_types.h"

namespace tpfasm::disasm {

namespace {

using namespace tpfasm::format;

void appendReturnTypeSuffix(TextOut& out, const Instruction& inst) {
    const std::uint32_t kind = InstructionControls::returnType.get(inst.token);
    // sampleinfo has its own codes for this field: only the uint one gets a suffix, and it borrows
    // the keyword of resinfo's uint. Others end without text.
    if (inst.opcode == opSampleInfo) {
        if (kind == sampleinfoUint) out.append(keywordText(resinfoReturnTypes, resinfoUint));
        return;
    }
    out.append(keywordText(resinfoReturnTypes, kind, ""));
}

}  // namespace

void appendReturnTypes(TextOut& out, std::uint32_t packed) {
    out.push_back('(');
    for (unsigned c = 0; c < 4; ++c) {
        if (c != 0) out.push_back(',');
        out.append(keywordText(returnTypes, ReturnTypesWord::component(c).get(packed)));
    }
    out.push_back(')');
}

// " [precise]" for all four components, else " [precise(xz)]" naming them.
void appendPrecise(TextOut& out, const Instruction& inst) {
    const std::uint32_t precise = InstructionControls::precise.get(inst.token);
    if (precise == 0) return;
    // The marker text already contains the opening bracket, so each branch adds just what closes
    // it. A mask of 5 has bits 0 and 2 set and names the first and third component letters.
    if (precise == 0xF) {
        out.push_back(' ');
        out.append(preciseMarker);
        out.push_back(']');
        return;
    }
    out.push_back(' ');
    out.append(preciseMarker);
    out.push_back('(');
    for (unsigned c = 0; c < 4; ++c)
        if (precise & (1u << c)) out.push_back(format::componentLetters[c]);
    out.append(")]");
}

void appendInstructionName(TextOut& out, const Instruction& inst, const OpcodeInfo& info) {
    out.append(info.name);
    if (info.testsZero) {
        out.append(InstructionControls::testNonZero.in(inst.token) ? testNonZeroSuffix : testZeroSuffix);
    }
    if (InstructionControls::saturate.in(inst.token)) out.append(saturateSuffix);
    // Offsets and resource type share one suffix word when both are there:
    // _aoffimmi_indexable(u,v,w)(texture2d), else _aoffimmi(u,v,w) or
    // _indexable(texture2d). The precise mask stands after that word,
    // before the parenthesised annotations:
    // ld_uav_typed_indexable [precise(x)](texture2d)(uint,uint,uint,uint).
    if (inst.hasOffsets) out.append(offsetsSuffix);
    if (inst.hasResourceDimension) out.append(indexableSuffix);
    appendPrecise(out, inst);
    if (inst.hasOffsets) {
        out.push_back('(');
        for (unsigned i = 0; i < 3; ++i) {
            if (i != 0) out.push_back(',');
            appendSignedDecimal(out, inst.offsets[i]);
        }
        out.push_back(')');
    }
    if (inst.hasResourceDimension) {
        out.push_back('(');
        out.append(keywordText(resourceDimensions, inst.resourceDimension));
        if (inst.resourceDimension == dimensionStructuredBuffer) {
            out.append(", ");
            out.append(strideLabel);
            appendUnsignedDecimal(out, inst.structureStride);
        }
        out.push_back(')');
        // Return types are printed only beside a resource dimension; a record with a return type
        // alone shows none.
        if (inst.hasReturnType) appendReturnTypes(out, inst.returnType);
    }
    if (info.returnTypeSuffix) appendReturnTypeSuffix(out, inst);
}

void appendInstruction(TextOut& out, const Instruction& inst, const OpcodeInfo& info) {
    appendInstructionName(out, inst, info);
    // Past this return operands[0] is known to exist, which the precision lookup below relies on.
    if (inst.operandCount == 0) {
        if (info.trailingBlank) out.push_back(' ');
        return;
    }
    const unsigned destinations = info.destinations;
    // Precision notes on sources are relative to the first destination.
    const int destinationPrecision = destinations > 0 ? inst.operands[0].minPrecision : noPrecisionContext;
    // Operands below destinations get no precision context. With one destination, operand 0 is
    // printed without it, while operands 1 and 2 receive operand 0's precision, provided the
    // record has a minimum precision somewhere and the opcode does not keep its sources' own.
    for (unsigned i = 0; i < inst.operandCount; ++i) {
        out.append(i == 0 ? " " : ", ");
        const bool source = i >= destinations;
        appendOperand(out, inst, inst.operands[i], literalTypeOf(info, i),
                      source && inst.anyMinPrecision && !info.sourcesKeepPrecision ? destinationPrecision
                                                                                  : noPrecisionContext);
    }
}

// The group-UAV flag shares its bit with the saturate bit of ordinary
// instructions, and the listing shows it as both: "sync_sat_ugroup". With
// the global-UAV flag as well, only the wider scope is named after it:
// "sync_sat_uglobal".
void appendSync(TextOut& out, const Instruction& inst) {
    out.append(opcodeInfo(opSync).name);
    const std::uint32_t flags = SyncControls::flags.get(inst.token);
    const std::uint32_t uavFlags = flags & (syncUavMemoryGroup | syncUavMemoryGlobal);
    for (const Keyword& suffix : syncSuffixes) {
        // A UAV row must equal both UAV bits taken together, while other rows need just one shared
        // bit. With group and global set, a row for the group flag alone differs from uavFlags and
        // is skipped.
        const bool uavRow = (suffix.value & (syncUavMemoryGroup | syncUavMemoryGlobal)) != 0;
        if (uavRow ? suffix.value == uavFlags : (flags & suffix.value) != 0) out.append(suffix.text);
    }
}

void appendInterfaceCall(TextOut& out, const Instruction& inst) {
    out.append(opcodeInfo(opInterfaceCall).name);
    if (inst.operandCount == 0) return;
    out.push_back(' ');
    appendOperand(out, inst, inst.operands[0], LiteralType::integer);
    out.push_back('[');
    // The call site prints as 0 when the raw word is absent.
    appendUnsignedDecimal(out, inst.rawCount > 0 ? inst.raw[0] : 0);
    out.push_back(']');
}

}  // namespace tpfasm::disasm
