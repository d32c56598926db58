/*
 * Turns a shader-model-2 token stream into instruction records. The decoder steps from one leading
 * token to the next, keeps a view of the first non-empty debug comment and stops successfully only
 * at the end token. Each instruction's parameters go through a reader limited to the length in its
 * token, and the opcode row's form decides how they are split into operands, values and a usage
 * token. A failure anywhere ends the decoding, and records already appended stay in the output.
 */
#include "disassembler/level9_program.h"

#include "format/sm2_fields.h"

namespace tpfasm {

namespace {

using namespace format;

// The parameter tokens of one instruction, read in order.
class ParameterReader {
public:
    // Keeps a reference to the view, so the view must outlive the reader; the count is in tokens,
    // not bytes.
    ParameterReader(const ChunkBytes& bytes, std::uint64_t at, std::uint32_t count)
        : bytes_(bytes), at_(at), left_(count) {}

    // The count is tested before the bytes, which stops an instruction from taking tokens of the
    // one after it.
    bool next(std::uint32_t& token) {
        if (left_ == 0 || !bytes_.u32(at_, token)) return false;
        at_ += 4;
        --left_;
        return true;
    }

    std::uint32_t left() const { return left_; }

private:
    const ChunkBytes& bytes_;
    std::uint64_t at_;
    std::uint32_t left_;
};

void readRegister(std::uint32_t token, Level9Operand& op) {
    op.type = sm2RegisterTypeOf(token);
    op.number = sm2RegisterNumberOf(token);
}

// A relative-address token follows a parameter token that asks for one.
bool readRelative(ParameterReader& in, std::uint32_t token, Level9Operand& op) {
    op.relative = sm2IsRelative(token);
    if (!op.relative) return true;
    std::uint32_t address = 0;
    if (!in.next(address)) return false;
    op.relativeType = sm2RegisterTypeOf(address);
    op.relativeNumber = sm2RegisterNumberOf(address);
    // The lowest two swizzle bits select the first component: a swizzle of 0x55 gives 1, the
    // second component.
    op.relativeComponent = sm2SwizzleOf(address) & 3;
    return true;
}

bool readDestination(ParameterReader& in, Level9Operand& op) {
    std::uint32_t token = 0;
    if (!in.next(token)) return false;
    readRegister(token, op);
    op.select = sm2WriteMaskOf(token);
    op.modifier = sm2ResultModifierOf(token);
    op.shift = sm2ShiftOf(token);
    return readRelative(in, token, op);
}

bool readSource(ParameterReader& in, Level9Operand& op) {
    std::uint32_t token = 0;
    if (!in.next(token)) return false;
    readRegister(token, op);
    op.select = sm2SwizzleOf(token);
    op.modifier = sm2SourceModifierOf(token);
    return readRelative(in, token, op);
}

// The slot is claimed before it is filled, so a failed read leaves a partial operand; the caller
// then drops the whole instruction.
bool addOperand(Level9Instruction& ins, ParameterReader& in, bool destination) {
    if (ins.operandCount == ins.operands.size()) return false;
    Level9Operand& op = ins.operands[ins.operandCount++];
    return destination ? readDestination(in, op) : readSource(in, op);
}

bool readOperands(Level9Instruction& ins, ParameterReader& in) {
    switch (ins.row->form) {
        case Sm2Form::declaration:
            ins.hasDestination = true;
            return in.next(ins.usageToken) && addOperand(ins, in, true) && in.left() == 0;
        case Sm2Form::definition:
            ins.hasDestination = true;
            // One to four values must remain after the destination. Checking this first keeps the
            // loop inside the array: a length of 5 with a plain destination leaves four values.
            if (!addOperand(ins, in, true) || in.left() == 0 || in.left() > ins.values.size()) return false;
            while (in.left() != 0) {
                if (!in.next(ins.values[ins.valueCount++])) return false;
            }
            return true;
        case Sm2Form::plain:
            break;
    }
    ins.hasDestination = ins.row->destinations != 0;
    if (ins.hasDestination && !addOperand(ins, in, true)) return false;
    if (ins.predicated && !addOperand(ins, in, false)) return false;
    // Whatever remains is read as sources. A relative source uses two tokens, so the operand count
    // can be lower than the token count.
    while (in.left() != 0) {
        if (!addOperand(ins, in, false)) return false;
    }
    return true;
}

// A comment of no words is ruled out first, or the token after it would be taken for its tag.
bool startsWithDebugTag(const ChunkBytes& bytes, std::uint64_t at, std::uint32_t words) {
    std::uint32_t tag = 0;
    return words != 0 && bytes.u32(at, tag) && tag == sm2DebugTag;
}

}  // namespace

bool isPixelProgram(const Level9Program& program) { return sm2KindOf(program.version) == sm2PixelKind; }

bool decodeLevel9Program(const ChunkBytes& bytes, Level9Program& out) {
    if (!bytes.u32(0, out.version)) return false;
    const std::uint32_t kind = sm2KindOf(out.version);
    if (kind != sm2PixelKind && kind != sm2VertexKind) return false;
    // Level-9 programs are short: one allocation holds most of them.
    out.instructions.reserve(64);
    std::uint64_t at = 4;
    std::uint32_t token = 0;
    while (bytes.u32(at, token)) {
        const std::uint32_t opcode = sm2OpcodeOf(token);
        if (opcode == sm2End) return true;
        if (opcode == sm2Comment) {
            const std::uint32_t words = sm2CommentLengthOf(token);
            if (!bytes.fits(at + 4, 4ull * words)) return false;
            // The view points into the program's bytes without copying them, so they must outlive
            // the result. A comment of 10 words leaves 36 bytes after its tag.
            if (out.debug.size == 0 && startsWithDebugTag(bytes, at + 4, words))
                out.debug = ChunkBytes{bytes.data + at + 8, 4ull * (words - 1)};
            at += 4 + 4ull * words;
            continue;
        }
        Level9Instruction ins;
        ins.row = findSm2Opcode(opcode);
        if (ins.row == nullptr) return false;
        ins.controls = sm2ControlsOf(token);
        ins.predicated = sm2IsPredicated(token);
        ins.coissued = sm2IsCoissued(token);
        const std::uint32_t length = sm2LengthOf(token);
        ParameterReader in(bytes, at + 4, length);
        // The full length must fit before any operand is read, because the step to the next
        // instruction relies on it.
        if (!bytes.fits(at + 4, 4ull * length) || !readOperands(ins, in)) return false;
        out.instructions.push_back(ins);
        at += 4 + 4ull * length;
    }
    // The program ends with its end token; one without it is cut short.
    return false;
}

}  // namespace tpfasm
