#include "format/decode_instruction.h"

#include "format/opcode_table.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/token_fields.h"

namespace tpfasm::format {

namespace {

// The operand decoders walk a pointer between the instruction's next
// token and its end, and hand back where they stopped: nullptr when a
// token they need lies at or past the end. Kept in registers, the pointer
// is not stored and reloaded around every field the decoders write.
using Tokens = const std::uint32_t*;

// The depth of nesting is a template argument, so that no decoder calls
// itself: the operand decoder of the outer level is inlined where the
// instruction's operands are taken, and only the rare relative index
// calls out.
template <unsigned depth>
Tokens decodeOperand(Tokens p, Tokens end, Operand& op, Instruction& owner);

// The index's words and, for a relative index, its operand.
template <unsigned depth>
[[gnu::noinline]] Tokens decodeIndex(Tokens p, Tokens end, OperandIndex& index, Instruction& owner) {
    switch (index.representation) {
        case indexImmediate32:
            if (p == end) return nullptr;
            index.immediate = *p;
            return p + 1;
        case indexImmediate64:
            if (end - p < 2) return nullptr;
            index.immediate = (std::uint64_t(p[0]) << 32) | p[1];
            return p + 2;
        case indexImmediate32PlusRelative:
            if (p == end) return nullptr;
            index.immediate = *p++;
            break;
        case indexImmediate64PlusRelative:
            if (end - p < 2) return nullptr;
            index.immediate = (std::uint64_t(p[0]) << 32) | p[1];
            p += 2;
            break;
        case indexRelative:
            break;
        default:
            return nullptr;
    }
    // A relative index is an operand of its own; two levels of nesting are
    // all a program can meaningfully hold.
    if constexpr (depth >= 2) {
        return nullptr;
    } else {
        if (owner.indexOperandCount >= maxIndexOperands) return nullptr;
        const unsigned slot = owner.indexOperandCount++;
        index.relative = std::int16_t(slot);
        return decodeOperand<depth + 1>(p, end, owner.indexOperands[slot], owner);
    }
}

template <unsigned depth>
inline Tokens decodeOperand(Tokens p, Tokens end, Operand& op, Instruction& owner) {
    if (p == end) return nullptr;
    const std::uint32_t t = *p++;
    // Every field is set here: records are reused from one instruction to
    // the next, and clearing a whole record per operand costs more than
    // the rest of the decoding.
    const std::uint32_t components = OperandToken::components.get(t);
    const std::uint32_t type = OperandToken::type.get(t);
    op.token = t;
    op.components = std::uint16_t(components);
    op.type = type;
    op.indexDimension = std::uint16_t(OperandToken::indexDimension.get(t));
    // The bits of the selection that each mode reads: a mask, a swizzle
    // of four two-bit components, one component; the fourth mode keeps all.
    static constexpr std::uint8_t selectionBits[4] = {0xF, 0xFF, 0x3, 0xFF};
    const bool four = components == componentsFour;
    const std::uint32_t mode = four ? OperandToken::selectionMode.get(t) : 0;
    op.selectionMode = std::uint16_t(mode);
    op.selection = std::uint16_t(four ? OperandToken::selection.get(t) & selectionBits[mode] : 0);
    op.modifier = 0;
    op.minPrecision = 0;
    op.nonUniform = false;
    op.valueCount = 0;
    if (OperandToken::extended.in(t)) {
        std::uint32_t ext = t;
        do {
            if (p == end) return nullptr;
            ext = *p++;
            if (ExtendedOperandToken::kind.get(ext) == extendedOperandModifier) {
                op.modifier = std::uint16_t(ExtendedOperandToken::modifier.get(ext));
                op.minPrecision = std::uint16_t(ExtendedOperandToken::minPrecision.get(ext));
                op.nonUniform = ExtendedOperandToken::nonUniform.in(ext);
            }
        } while (ExtendedOperandToken::extended.in(ext));
    }
    if (type == operandImmediate32 || type == operandImmediate64) {
        unsigned words = components == componentsOne ? 1 : components == componentsFour ? 4 : 0;
        if (type == operandImmediate64 && components == componentsOne) words = 2;
        if (std::size_t(end - p) < words) return nullptr;
        for (unsigned i = 0; i < words; ++i) op.values[i] = p[i];
        op.valueCount = std::uint16_t(words);
        return p + words;
    }
    const unsigned dimension = op.indexDimension;
    for (unsigned i = 0; i < dimension; ++i) {
        OperandIndex& index = op.index[i];
        const std::uint32_t representation = OperandToken::representation(i).get(t);
        index.representation = std::uint16_t(representation);
        index.relative = -1;
        if (representation == indexImmediate32) {
            // Nearly every index: one word, no operand of its own.
            if (p == end) return nullptr;
            index.immediate = *p++;
            continue;
        }
        index.immediate = 0;
        p = decodeIndex<depth>(p, end, index, owner);
        if (!p) return nullptr;
    }
    return p;
}

// The extended opcode tokens after the opcode token; nullptr when the
// chain runs past the instruction's end.
Tokens decodeExtendedOpcodes(Tokens p, Tokens end, Instruction& out) {
    std::uint32_t ext = out.token;
    while (ExtendedOpcodeToken::extended.in(ext)) {
        if (p == end) return nullptr;
        ext = *p++;
        switch (ExtendedOpcodeToken::kind.get(ext)) {
            case extendedOpcodeSampleControls:
                out.hasOffsets = true;
                for (unsigned i = 0; i < 3; ++i) {
                    out.offsets[i] = std::int16_t(signedTexelOffset(TexelOffsetToken::offsets[i].get(ext)));
                }
                break;
            case extendedOpcodeResourceDim:
                out.hasResourceDimension = true;
                out.resourceDimension = ResourceDimensionToken::dimension.get(ext);
                out.structureStride = ResourceDimensionToken::stride.get(ext);
                break;
            case extendedOpcodeResourceReturnType:
                out.hasReturnType = true;
                out.returnType = ReturnTypeToken::all.get(ext);
                break;
            default:
                break;
        }
    }
    return p;
}

// `n` plain tokens (at most maxRawTokens of them).
Tokens takeRaw(Tokens p, Tokens end, unsigned n, Instruction& out) {
    for (unsigned i = 0; i < n && i < maxRawTokens; ++i) {
        if (p == end) return nullptr;
        out.raw[out.rawCount++] = *p++;
    }
    return p;
}

// `n` operands (at most maxOperands of them).
Tokens takeOperands(Tokens p, Tokens end, unsigned n, Instruction& out) {
    unsigned precisions = 0;
    const unsigned count = n < maxOperands ? n : maxOperands;
    for (unsigned i = 0; i < count; ++i) {
        p = decodeOperand<0>(p, end, out.operands[i], out);
        if (!p) break;
        out.operandCount = std::uint16_t(i + 1);
        precisions |= out.operands[i].minPrecision;
    }
    out.anyMinPrecision = precisions != 0;
    return p;
}

}  // namespace

std::size_t decodeOperandInto(const std::uint32_t* tokens, std::size_t count, Instruction& owner) {
    if (owner.operandCount >= maxOperands) return 0;
    const Tokens end = decodeOperand<0>(tokens, tokens + count, owner.operands[owner.operandCount], owner);
    if (!end) return 0;
    ++owner.operandCount;
    return std::size_t(end - tokens);
}

DecodeStatus decodeInstruction(const std::uint32_t* program, std::size_t count, std::size_t position,
                               Instruction& out) {
    out.position = position;
    out.operandCount = 0;
    out.anyMinPrecision = false;
    out.indexOperandCount = 0;
    out.rawCount = 0;
    out.rest = nullptr;
    out.restCount = 0;
    out.hasOffsets = out.hasResourceDimension = out.hasReturnType = false;
    if (position >= count) return DecodeStatus::truncated;
    const std::uint32_t token = program[position];
    const std::uint32_t opcode = OpcodeToken::opcode.get(token);
    out.token = token;
    out.opcode = opcode;
    out.controls = OpcodeToken::controls.get(token);

    std::size_t length = OpcodeToken::length.get(token);
    if (opcode == opCustomData) {
        // The block's length, both leading tokens included, follows.
        if (position + CustomDataBlock::lengthWord >= count) return DecodeStatus::truncated;
        length = program[position + CustomDataBlock::lengthWord];
        if (length < CustomDataBlock::headerWords) return DecodeStatus::malformed;
    }
    if (length == 0) return DecodeStatus::malformed;
    if (length > count - position) {
        out.length = std::uint32_t(count - position);
        return DecodeStatus::truncated;
    }
    out.length = std::uint32_t(length);

    const Tokens end = program + position + length;
    Tokens p = program + position + 1;
    if (opcode == opCustomData) {
        p = program + position + CustomDataBlock::headerWords;
    } else if (OpcodeToken::extended.in(token)) {
        p = decodeExtendedOpcodes(p, end, out);
        if (!p) return DecodeStatus::malformed;
    }

    const OpcodeInfo& info = opcodeInfo(opcode);
    switch (info.layout) {
        case Layout::operands: p = takeOperands(p, end, info.operandCount, out); break;
        case Layout::operandsThenRaw:
            p = takeOperands(p, end, info.operandCount, out);
            if (p) p = takeRaw(p, end, info.rawCount, out);
            break;
        case Layout::rawThenOperands:
            p = takeRaw(p, end, info.rawCount, out);
            if (p) p = takeOperands(p, end, info.operandCount, out);
            break;
        case Layout::raw: p = takeRaw(p, end, info.rawCount, out); break;
        case Layout::rest:
        case Layout::customData: break;
    }
    if (!p) return DecodeStatus::malformed;
    if (p < end) {
        out.rest = p;
        out.restCount = std::size_t(end - p);
    }
    return DecodeStatus::ok;
}

}  // namespace tpfasm::format
