/*
 * Turns one instruction of a token stream into a flat Instruction record. decodeInstruction fixes
 * the instruction's extent from its length, then a Cursor confined to that extent walks the
 * extended opcode tokens, followed by operands and raw tokens in the order the opcode table's
 * layout gives. Operands and their relative indices decode each other recursively; index operands
 * land in a pool in the same record, linked by slot number. Tokens the layout leaves over are
 * pointed to, not copied, so the program must outlive the use of them. decodeOperandInto runs the
 * same operand decoder on a bare token array.
 */
#include "disassembler/decode_program.h"

#include "disassembler/opcode_table.h"
#include "format/fields.h"
#include "format/opcodes.h"
#include "format/operand_types.h"

namespace tpfasm::disasm {

namespace {

using namespace tpfasm::format;

// Reads within [pos, end) of one instruction; every take is checked.
struct Cursor {
    const std::uint32_t* tokens;
    std::size_t pos;
    std::size_t end;
    // At the end, neither pos nor value changes, so a failed take consumes nothing.
    bool take(std::uint32_t& value) {
        if (pos >= end) return false;
        value = tokens[pos++];
        return true;
    }
};

bool decodeOperand(Cursor& in, Operand& op, Instruction& owner, unsigned depth);

// The caller sets index.representation first, and the defaults immediate 0 and relative -1,
// because each form writes only its own part: a purely relative index leaves the immediate at 0, a
// purely immediate one leaves relative at -1.
bool decodeIndex(Cursor& in, OperandIndex& index, Instruction& owner, unsigned depth) {
    std::uint32_t word = 0;
    switch (index.representation) {
        case indexImmediate32:
            if (!in.take(word)) return false;
            index.immediate = word;
            return true;
        case indexImmediate64: {
            std::uint32_t low = 0;
            // The high word comes first: tokens 1 and 5 give 0x100000005.
            if (!in.take(word) || !in.take(low)) return false;
            index.immediate = (std::uint64_t(word) << 32) | low;
            return true;
        }
        case indexImmediate32PlusRelative:
            if (!in.take(word)) return false;
            index.immediate = word;
            break;
        case indexImmediate64PlusRelative: {
            std::uint32_t low = 0;
            if (!in.take(word) || !in.take(low)) return false;
            index.immediate = (std::uint64_t(word) << 32) | low;
            break;
        }
        case indexRelative:
            break;
        default:
            return false;
    }
    // A relative index is an operand of its own; two levels of nesting are
    // all a program can meaningfully hold.
    if (depth >= 2 || owner.indexOperandCount >= maxIndexOperands) return false;
    // The slot is claimed before the recursion, so a nested index gets the next one: an index
    // operand in slot 0 finds its own relative index in slot 1.
    const unsigned slot = owner.indexOperandCount++;
    index.relative = std::int16_t(slot);
    return decodeOperand(in, owner.indexOperands[slot], owner, depth + 1);
}

bool decodeOperand(Cursor& in, Operand& op, Instruction& owner, unsigned depth) {
    std::uint32_t t = 0;
    if (!in.take(t)) return false;
    // Every field is set here: records are reused from one instruction to
    // the next, and clearing a whole record per operand costs more than
    // the rest of the decoding.
    op.token = t;
    op.components = std::uint16_t(operandComponentsOf(t));
    op.type = operandTypeOf(t);
    op.indexDimension = std::uint16_t(indexDimensionOf(t));
    op.selectionMode = 0;
    op.selection = 0;
    op.modifier = 0;
    op.minPrecision = 0;
    op.nonUniform = false;
    op.valueCount = 0;
    if (op.components == componentsFour) {
        op.selectionMode = std::uint16_t(selectionModeOf(t));
        const std::uint32_t sel = componentSelectionOf(t);
        // The width kept depends on the mode: a mask has one bit per component, a single selection
        // is a number from 0 to 3, and otherwise the whole selection field stays.
        op.selection = std::uint16_t(op.selectionMode == selectionMask     ? (sel & 0xF)
                                    : op.selectionMode == selectionSelect1 ? (sel & 3)
                                                                           : sel);
    }
    std::uint32_t ext = t;
    // Each token's extended bit says whether another follows, beginning with the operand token
    // itself. Kinds other than the modifier are ignored but still consumed, or the values and
    // indices after them would be read from the wrong place.
    while (isExtended(ext)) {
        if (!in.take(ext)) return false;
        if (bits(ext, 0, 6) == extendedOperandModifier) {
            op.modifier = std::uint16_t(bits(ext, 6, 8));
            op.minPrecision = std::uint16_t(bits(ext, 14, 3));
            op.nonUniform = bits(ext, 17, 1) != 0;
        }
    }
    if (op.type == operandImmediate32 || op.type == operandImmediate64) {
        // This counts 32-bit words, not components: one 64-bit component takes 2 words, and four
        // components take 4 words in either type, which for 64-bit values makes two of them. Other
        // component settings carry no words.
        unsigned words = op.components == componentsOne ? 1 : op.components == componentsFour ? 4 : 0;
        if (op.type == operandImmediate64 && op.components == componentsOne) words = 2;
        for (unsigned i = 0; i < words; ++i)
            if (!in.take(op.values[i])) return false;
        op.valueCount = std::uint16_t(words);
        return true;
    }
    // Representations come from the operand token t, since ext may by now hold a later token of
    // the chain.
    for (unsigned i = 0; i < op.indexDimension; ++i) {
        op.index[i].representation = std::uint16_t(indexRepresentationOf(t, i));
        op.index[i].relative = -1;
        op.index[i].immediate = 0;
        if (!decodeIndex(in, op.index[i], owner, depth)) return false;
    }
    return true;
}

// Starts from out.token, which must already be set. Unknown kinds are passed over, so ok turns
// false only when the chain runs past the instruction.
void decodeExtendedOpcodes(Cursor& in, Instruction& out, bool& ok) {
    std::uint32_t ext = out.token;
    while (isExtended(ext)) {
        if (!in.take(ext)) {
            ok = false;
            return;
        }
        switch (bits(ext, 0, 6)) {
            case extendedOpcodeSampleControls:
                out.hasOffsets = true;
                for (unsigned i = 0; i < 3; ++i) {
                    // Four-bit two's-complement texel offsets.
                    const std::uint32_t v = bits(ext, 9 + 4 * i, 4);
                    // 7 stays 7, 8 becomes -8 and 15 becomes -1.
                    out.offsets[i] = std::int16_t(v >= 8 ? int(v) - 16 : int(v));
                }
                break;
            case extendedOpcodeResourceDim:
                out.hasResourceDimension = true;
                out.resourceDimension = bits(ext, 6, 5);
                out.structureStride = bits(ext, 11, 12);
                break;
            case extendedOpcodeResourceReturnType:
                out.hasReturnType = true;
                out.returnType = bits(ext, 6, 16);
                break;
            default:
                break;
        }
    }
}

}  // namespace

// Returns the number of tokens consumed. 0 can stand for failure because a decoded operand takes
// at least one token. The operand is appended after those the owner already has, so the owner's
// operand and index operand counts must be valid on entry.
std::size_t decodeOperandInto(const std::uint32_t* tokens, std::size_t count, Instruction& owner) {
    if (owner.operandCount >= maxOperands) return 0;
    Cursor in{tokens, 0, count};
    if (!decodeOperand(in, owner.operands[owner.operandCount], owner, 0)) return 0;
    ++owner.operandCount;
    return in.pos;
}

DecodeStatus decodeInstruction(const std::uint32_t* program, std::size_t count, std::size_t position,
                               Instruction& out) {
    // Records are reused, and only counts, flags and the rest pointer are cleared here: offsets,
    // dimension and return type may still hold an earlier instruction's values unless their
    // has-flag is set.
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
    out.token = token;
    out.opcode = opcodeOf(token);
    out.controls = controlsOf(token);

    std::size_t length = lengthOf(token);
    const OpcodeInfo& info = opcodeInfo(out.opcode);
    if (out.opcode == opCustomData) {
        // The block's length, both leading tokens included, follows.
        if (position + 1 >= count) return DecodeStatus::truncated;
        // Replaces the length taken from the first token; a value below 2 could not even cover the
        // two leading tokens.
        length = program[position + 1];
        if (length < 2) return DecodeStatus::malformed;
    }
    if (length == 0) return DecodeStatus::malformed;
    // The subtraction cannot wrap, as position is below count here, whereas position + length
    // could where size_t has 32 bits.
    if (length > count - position) {
        out.length = std::uint32_t(count - position);
        return DecodeStatus::truncated;
    }
    out.length = std::uint32_t(length);

    Cursor in{program, position + 1, position + length};
    if (out.opcode == opCustomData) {
        // Steps over the length token too, so that the leftover range set below can start at the
        // block's data: a block of length 6 has 4 tokens of it.
        in.pos = position + 2;
    } else {
        bool ok = true;
        decodeExtendedOpcodes(in, out, ok);
        if (!ok) return DecodeStatus::malformed;
    }

    auto takeRaw = [&](unsigned n) {
        for (unsigned i = 0; i < n && i < maxRawTokens; ++i)
            if (!in.take(out.raw[out.rawCount++])) return false;
        return true;
    };
    auto takeOperands = [&](unsigned n) {
        for (unsigned i = 0; i < n && i < maxOperands; ++i) {
            if (!decodeOperand(in, out.operands[i], out, 0)) return false;
            // Raised after each operand, so after a failure the count covers only operands decoded
            // whole.
            out.operandCount = std::uint16_t(i + 1);
            out.anyMinPrecision = out.anyMinPrecision || out.operands[i].minPrecision != 0;
        }
        return true;
    };

    bool ok = true;
    switch (info.layout) {
        case Layout::operands: ok = takeOperands(info.operandCount); break;
        case Layout::operandsThenRaw: ok = takeOperands(info.operandCount) && takeRaw(info.rawCount); break;
        case Layout::rawThenOperands: ok = takeRaw(info.rawCount) && takeOperands(info.operandCount); break;
        case Layout::raw: ok = takeRaw(info.rawCount); break;
        case Layout::rest:
        case Layout::customData: break;
    }
    // For layouts that take nothing themselves, this range is the whole body; when every token was
    // consumed it stays null and 0.
    if (in.pos < in.end) {
        out.rest = program + in.pos;
        out.restCount = in.end - in.pos;
    }
    return ok ? DecodeStatus::ok : DecodeStatus::malformed;
}

}  // namespace tpfasm::disasm
