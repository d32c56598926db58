#include "check/validate_program.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "container/container_view.h"
#include "container/find_shader_chunk.h"
#include "disassembler/decode_program.h"
#include "disassembler/opcode_table.h"
#include "disassembler/print_program.h"
#include "disassembler/reflection_signature.h"
#include "format/fields.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/register_names.h"

namespace tpfasm {

namespace {

using namespace format;
using disasm::Instruction;
using disasm::Operand;

constexpr std::uint32_t hullProgram = 3;

// What the declarations of the program declare.
struct Declarations {
    std::set<std::uint32_t> inputs, outputs, resources, samplers, uavs, sharedMemory;
    std::map<std::uint32_t, std::uint32_t> constantBufferSizes;  // slot, elements
    std::map<std::uint32_t, std::uint32_t> indexableSizes;       // x register, elements
    std::optional<std::uint32_t> immediateRows;
    std::vector<std::uint32_t> inputsToSign, outputsToSign;  // registers the signatures must hold
    std::vector<std::uint8_t> inputMasks, outputMasks;        // their declared components (0: none)
    // Ranged registers (shader model 5.1): first and last register by
    // operand type and range ID; constant buffers' sizes by range ID.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, std::uint32_t>> ranges;
    std::map<std::uint32_t, std::uint32_t> rangedBufferSizes;
};

struct Block {
    std::uint32_t opcode;  // opIf (also after else), opLoop, opSwitch
    bool elseSeen = false;
    std::size_t line;
};

class Validator {
public:
    Validator(const std::vector<ProgramLine>& lines, std::vector<Diagnostic>& out) : lines_(lines), out_(out) {}

    const ProgramLine* lineAt(std::size_t position) const {
        auto it = std::upper_bound(lines_.begin(), lines_.end(), position,
                                   [](std::size_t p, const ProgramLine& l) { return p < l.wordOffset; });
        return it == lines_.begin() ? nullptr : &*(it - 1);
    }

    // The first line whose words begin after `position`, or null.
    const ProgramLine* lineAfter(std::size_t position) const {
        auto it = std::upper_bound(lines_.begin(), lines_.end(), position,
                                   [](std::size_t p, const ProgramLine& l) { return p < l.wordOffset; });
        return it == lines_.end() ? nullptr : &*it;
    }

    // An error at the line of the instruction at `position`, the caret on
    // `piece` when the line holds it as a word of its own.
    void error(std::size_t position, const std::string& piece, std::string message) {
        const ProgramLine* line = lineAt(position);
        Diagnostic d;
        d.line = line ? line->line : 0;
        d.column = line ? 1 : 0;
        d.message = std::move(message);
        if (line) {
            const std::string& text = line->text;
            std::size_t at = text.find_first_not_of(' ');
            for (std::size_t from = 0; !piece.empty() && (from = text.find(piece, from)) != std::string::npos; ++from) {
                const bool startsWord = from == 0 || !std::isalnum(static_cast<unsigned char>(text[from - 1]));
                const std::size_t end = from + piece.size();
                const bool endsWord = end >= text.size() || !std::isdigit(static_cast<unsigned char>(text[end]));
                if (startsWord && endsWord) {
                    at = from;
                    d.length = piece.size();
                    break;
                }
            }
            // A block's later lines: the column within its own line.
            const std::size_t breaks = std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
            const std::size_t lineStart = breaks == 0 ? 0 : text.rfind('\n', at) + 1;
            d.line += breaks;
            d.column = (at == std::string::npos ? 0 : at - lineStart) + 1;
        }
        out_.push_back(std::move(d));
    }

private:
    const std::vector<ProgramLine>& lines_;
    std::vector<Diagnostic>& out_;
};

bool immediate(const Operand& op, unsigned i) {
    return op.indexDimension > i && op.index[i].representation == indexImmediate32;
}

std::string named(const char* prefix, std::uint64_t n) { return prefix + std::to_string(n); }

std::uint8_t declaredMask(const Operand& op) {
    return op.components == componentsFour && op.selectionMode == selectionMask ? std::uint8_t(op.selection & 0xF) : 0;
}

void collectDeclaration(const Instruction& inst, Declarations& d) {
    const Operand& op = inst.operands[0];
    const bool hasOperand = inst.operandCount > 0;
    // A range: ID, first and last register; a constant buffer's size follows.
    // Only a declaration declares one: an instruction's first operand may
    // be a constant buffer's element, with as many indices ("CB1[10][1]").
    const bool declaration = disasm::opcodeInfo(inst.opcode).kind == disasm::PrintKind::declaration;
    if (declaration && hasOperand && inst.ranged && op.indexDimension == 3 && !rangedRegisterPrefix(op.type).empty() &&
        immediate(op, 0) && immediate(op, 1) && immediate(op, 2)) {
        const auto id = std::uint32_t(op.index[0].immediate);
        d.ranges[{op.type, id}] = {std::uint32_t(op.index[1].immediate), std::uint32_t(op.index[2].immediate)};
        if (op.type == operandConstantBuffer && inst.restCount > 0) d.rangedBufferSizes[id] = inst.rest[0];
        return;
    }
    const std::uint32_t reg = hasOperand && op.indexDimension > 0 ? std::uint32_t(op.index[op.indexDimension - 1].immediate) : 0;
    switch (inst.opcode) {
        case opDclInput:
        case opDclInputSgv:
        case opDclInputSiv:
        case opDclInputPs:
        case opDclInputPsSgv:
        case opDclInputPsSiv:
            if (hasOperand && op.type == operandInput) {
                d.inputs.insert(reg);
                const bool systemGenerated = inst.opcode == opDclInputSgv || inst.opcode == opDclInputPsSgv;
                if (op.indexDimension == 1 && !systemGenerated) {
                    d.inputsToSign.push_back(reg);
                    d.inputMasks.push_back(declaredMask(op));
                }
            }
            return;
        case opDclOutput:
        case opDclOutputSgv:
        case opDclOutputSiv:
            if (hasOperand && op.type == operandOutput) {
                d.outputs.insert(reg);
                if (inst.opcode != opDclOutputSgv) {
                    d.outputsToSign.push_back(reg);
                    d.outputMasks.push_back(declaredMask(op));
                }
            }
            return;
        case opDclIndexRange:
            // A range of inputs or outputs read with a computed index.
            if (hasOperand && inst.rawCount > 0) {
                auto& set = op.type == operandOutput ? d.outputs : d.inputs;
                for (std::uint32_t k = 0; k < inst.raw[0] && k < 4096; ++k) set.insert(reg + k);
            }
            return;
        case opDclResource:
        case opDclResourceRaw:
        case opDclResourceStructured:
            if (hasOperand) d.resources.insert(std::uint32_t(op.index[0].immediate));
            return;
        case opDclSampler:
            if (hasOperand) d.samplers.insert(std::uint32_t(op.index[0].immediate));
            return;
        case opDclUavTyped:
        case opDclUavRaw:
        case opDclUavStructured:
            if (hasOperand) d.uavs.insert(std::uint32_t(op.index[0].immediate));
            return;
        case opDclTgsmRaw:
        case opDclTgsmStructured:
            if (hasOperand) d.sharedMemory.insert(std::uint32_t(op.index[0].immediate));
            return;
        case opDclConstantBuffer:
            if (hasOperand && op.indexDimension == 2) {
                d.constantBufferSizes[std::uint32_t(op.index[0].immediate)] = std::uint32_t(op.index[1].immediate);
            }
            return;
        case opDclIndexableTemp:
            if (inst.rawCount >= 2) d.indexableSizes[inst.raw[0]] = inst.raw[1];
            return;
        case opCustomData:
            if (inst.controls == customDataImmediateConstantBuffer && inst.length >= 2) {
                d.immediateRows = (inst.length - 2) / 4;
            }
            return;
        default:
            return;
    }
}

struct Registers {
    const Declarations& declared;
    std::optional<std::uint32_t> temps;  // of the current phase
    bool ranged;                          // 5.1 ranges: slots are range IDs
};

// A ranged register (shader model 5.1): its range ID declared, the
// register within the range, a constant buffer's element within its size.
void checkRanged(const Operand& op, const Declarations& d, std::size_t position, Validator& v) {
    const std::string_view prefix = rangedRegisterPrefix(op.type);
    if (prefix.empty() || op.type == operandThreadGroupSharedMemory || !immediate(op, 0)) return;
    const std::string name = std::string(prefix) + std::to_string(op.index[0].immediate);
    const auto range = d.ranges.find({op.type, std::uint32_t(op.index[0].immediate)});
    if (range == d.ranges.end()) {
        const char* declaration = op.type == operandResource     ? "dcl_resource"
                                  : op.type == operandSampler    ? "dcl_sampler"
                                  : op.type == operandConstantBuffer ? "dcl_constantbuffer"
                                                                 : "dcl_uav";
        v.error(position, name, name + " is not declared by a " + declaration);
        return;
    }
    const auto [first, last] = range->second;
    if (immediate(op, 1) && (op.index[1].immediate < first || op.index[1].immediate > last)) {
        v.error(position, name, name + "[" + std::to_string(op.index[1].immediate) + "] is outside its range: " + name +
                                    "[" + std::to_string(first) + ":" + std::to_string(last) + "] declares registers " +
                                    std::to_string(first) + " to " + std::to_string(last));
        return;
    }
    if (op.type != operandConstantBuffer || !immediate(op, 2)) return;
    const auto size = d.rangedBufferSizes.find(std::uint32_t(op.index[0].immediate));
    if (size != d.rangedBufferSizes.end() && op.index[2].immediate >= size->second) {
        v.error(position, name, name + "[" + std::to_string(op.index[1].immediate) + "][" +
                                    std::to_string(op.index[2].immediate) + "] is past the end of " + name +
                                    ", declared with " + std::to_string(size->second) + " elements");
    }
}

void checkOperand(const Operand& op, const Registers& r, std::size_t position, Validator& v) {
    const Declarations& d = r.declared;
    switch (op.type) {
        case operandTemp:
            if (!immediate(op, 0)) return;
            if (!r.temps) {
                v.error(position, named("r", op.index[0].immediate),
                        named("r", op.index[0].immediate) + " is used, but no dcl_temps declares temporary registers");
            } else if (op.index[0].immediate >= *r.temps) {
                v.error(position, named("r", op.index[0].immediate),
                        named("r", op.index[0].immediate) + " is not declared: dcl_temps " + std::to_string(*r.temps) +
                            (*r.temps == 0   ? " declares none"
                             : *r.temps == 1 ? " declares only r0"
                                             : " declares r0 to r" + std::to_string(*r.temps - 1)));
            }
            return;
        case operandIndexableTemp: {
            if (!immediate(op, 0)) return;
            const auto it = d.indexableSizes.find(std::uint32_t(op.index[0].immediate));
            const std::string name = named("x", op.index[0].immediate);
            if (it == d.indexableSizes.end()) {
                v.error(position, name, name + " is not declared by a dcl_indexableTemp");
            } else if (immediate(op, 1) && op.index[1].immediate >= it->second) {
                v.error(position, name, name + "[" + std::to_string(op.index[1].immediate) + "] is past the end of " +
                                            name + ", declared with " + std::to_string(it->second) + " elements");
            }
            return;
        }
        case operandInput: {
            const unsigned i = op.indexDimension == 2 ? 1 : 0;
            if (!immediate(op, i) || d.inputs.count(std::uint32_t(op.index[i].immediate))) return;
            const std::string name = named("v", op.index[i].immediate);
            v.error(position, op.indexDimension == 2 ? std::string() : name, name + " is not declared by a dcl_input");
            return;
        }
        case operandOutput:
            if (!immediate(op, 0) || d.outputs.count(std::uint32_t(op.index[0].immediate))) return;
            v.error(position, named("o", op.index[0].immediate),
                    named("o", op.index[0].immediate) + " is not declared by a dcl_output");
            return;
        default:
            break;
    }
    if (r.ranged) return checkRanged(op, d, position, v);
    struct Slot {
        std::uint32_t type;
        const char* prefix;
        const std::set<std::uint32_t>* set;
        const char* declaration;
    };
    const Slot slots[] = {
        {operandResource, "t", &d.resources, "dcl_resource"},
        {operandSampler, "s", &d.samplers, "dcl_sampler"},
        {operandUnorderedAccessView, "u", &d.uavs, "dcl_uav"},
        {operandThreadGroupSharedMemory, "g", &d.sharedMemory, "dcl_tgsm"},
    };
    for (const Slot& slot : slots) {
        if (op.type != slot.type || !immediate(op, 0) || slot.set->count(std::uint32_t(op.index[0].immediate))) continue;
        v.error(position, named(slot.prefix, op.index[0].immediate),
                named(slot.prefix, op.index[0].immediate) + " is not declared by a " + slot.declaration);
    }
    if (op.type == operandConstantBuffer && immediate(op, 0)) {
        const std::string name = named("cb", op.index[0].immediate);
        const auto it = d.constantBufferSizes.find(std::uint32_t(op.index[0].immediate));
        if (it == d.constantBufferSizes.end()) {
            v.error(position, name, name + " is not declared by a dcl_constantbuffer");
        } else if (immediate(op, 1) && op.index[1].immediate >= it->second) {
            v.error(position, name, name + "[" + std::to_string(op.index[1].immediate) + "] is past the end of " + name +
                                        ", declared with " + std::to_string(it->second) + " elements");
        }
    }
    if (op.type == operandImmediateConstantBuffer && immediate(op, 0)) {
        if (!d.immediateRows) {
            v.error(position, "icb", "icb is used, but no dcl_immediateConstantBuffer declares it");
        } else if (op.index[0].immediate >= *d.immediateRows) {
            v.error(position, "icb", "icb[" + std::to_string(op.index[0].immediate) +
                                         "] is past the end of the immediate constant buffer of " +
                                         std::to_string(*d.immediateRows) + " rows");
        }
    }
}

const char* blockName(std::uint32_t opcode) {
    switch (opcode) {
        case opIf: return "if";
        case opLoop: return "loop";
        default: return "switch";
    }
}

// Flow control: every block opened is closed by its own end, in order, and
// none is open where a phase or a subroutine begins.
class FlowControl {
public:
    explicit FlowControl(Validator& v) : v_(v) {}

    // A line whose meaning is not known (it gave no whole instruction):
    // until the phase or subroutine ends, a block found open or closed
    // amiss may be its doing, and is not told.
    void unreadable() { uncertain_ = true; }

    void instruction(const Instruction& inst) {
        const std::size_t at = inst.position;
        switch (inst.opcode) {
            case opIf: stack_.push_back({opIf, false, at}); return;
            case opLoop: stack_.push_back({opLoop, false, at}); return;
            case opSwitch: stack_.push_back({opSwitch, false, at}); return;
            case opElse:
                if (stack_.empty() || stack_.back().opcode != opIf || stack_.back().elseSeen) {
                    report(at, "else", "else without an open if");
                } else {
                    stack_.back().elseSeen = true;
                }
                return;
            case opEndif: return close(opIf, at, "endif");
            case opEndloop: return close(opLoop, at, "endloop");
            case opEndswitch: return close(opSwitch, at, "endswitch");
            case opCase:
            case opDefault:
                if (stack_.empty() || stack_.back().opcode != opSwitch) {
                    report(at, inst.opcode == opCase ? "case" : "default",
                             std::string(inst.opcode == opCase ? "case" : "default") + " outside a switch");
                }
                return;
            case opBreak:
            case opBreakc:
                if (!inside(opLoop) && !inside(opSwitch)) report(at, "break", "break outside a loop or switch");
                return;
            case opContinue:
            case opContinuec:
                if (!inside(opLoop)) report(at, "continue", "continue outside a loop");
                return;
            case opLabel:
            case opHsDecls:
            case opHsControlPointPhase:
            case opHsForkPhase:
            case opHsJoinPhase:
                finish();
                return;
            default:
                return;
        }
    }

    // Blocks still open where the program, a phase or a subroutine ends.
    void finish() {
        for (const Block& block : uncertain_ ? std::vector<Block>{} : stack_) {
            report(block.line, blockName(block.opcode),
                     std::string(blockName(block.opcode)) + " is never closed by end" + blockName(block.opcode));
        }
        stack_.clear();
        uncertain_ = false;
    }

private:
    void report(std::size_t at, const std::string& piece, std::string message) {
        if (!uncertain_) v_.error(at, piece, std::move(message));
    }

    bool inside(std::uint32_t opcode) const {
        return std::any_of(stack_.begin(), stack_.end(), [&](const Block& b) { return b.opcode == opcode; });
    }

    void close(std::uint32_t opcode, std::size_t at, const char* name) {
        if (!stack_.empty() && stack_.back().opcode == opcode) {
            stack_.pop_back();
            return;
        }
        report(at, name, std::string(name) + (stack_.empty() ? " without an open " + std::string(blockName(opcode))
                                                               : " closes the " + std::string(blockName(stack_.back().opcode)) +
                                                                     " still open"));
        if (!stack_.empty()) stack_.pop_back();
    }

    Validator& v_;
    std::vector<Block> stack_;
    bool uncertain_ = false;
};

bool isPhaseMarker(std::uint32_t opcode) {
    return opcode == opHsDecls || opcode == opHsControlPointPhase || opcode == opHsForkPhase || opcode == opHsJoinPhase;
}

// A hull shader's phases in order: hs_decls, at most one control-point
// phase, then fork phases, then join phases.
class HullPhases {
public:
    explicit HullPhases(Validator& v) : v_(v) {}

    void marker(const Instruction& inst) {
        const int rank = inst.opcode == opHsDecls ? 0 : inst.opcode == opHsControlPointPhase ? 1 : inst.opcode == opHsForkPhase ? 2 : 3;
        const std::string here(disasm::opcodeInfo(inst.opcode).name);
        if (rank < rank_ || (rank == rank_ && rank <= 1)) {
            const ProgramLine* before = v_.lineAt(position_);
            v_.error(inst.position, here,
                     here + " after the " + std::string(disasm::opcodeInfo(opcode_).name) +
                         (before ? " of line " + std::to_string(before->line) : std::string()) +
                         ": a hull shader has hs_decls, one control-point phase, then fork phases, then join phases");
        }
        if (rank >= rank_) {
            rank_ = rank;
            opcode_ = inst.opcode;
            position_ = inst.position;
        }
    }

private:
    Validator& v_;
    int rank_ = -1;
    std::uint32_t opcode_ = 0;
    std::size_t position_ = 0;
};

// The registers of a signature chunk with the components its elements give
// them, when the container has one.
std::optional<std::map<std::uint32_t, std::uint8_t>> signatureRegisters(const ByteBuffer& container, std::uint32_t tag,
                                                          std::uint32_t otherTag, std::uint32_t thirdTag = 0) {
    for (std::uint32_t t : {tag, otherTag, thirdTag}) {
        if (t == 0) continue;
        const auto chunk = findChunk(container, t);
        if (!chunk) continue;
        std::vector<SignatureElement> elements;
        if (!readSignature(ChunkBytes::of(container.data(), *chunk), t, elements)) return std::nullopt;
        std::map<std::uint32_t, std::uint8_t> registers;
        for (const SignatureElement& e : elements) registers[e.registerIndex] |= e.mask;
        return registers;
    }
    return std::nullopt;
}

// A declared input or output with the components it declares.
struct SignedRegister {
    std::uint32_t reg;
    std::uint8_t mask;  // 0: the declaration names no components
    std::size_t position;
};

std::string componentLetters(std::uint8_t mask) {
    std::string out;
    for (unsigned k = 0; k < 4; ++k)
        if (mask & (1u << k)) out += "xyzw"[k];
    return out;
}

// Each declared register in the signature, with every component it declares.
void checkAgainst(const std::map<std::uint32_t, std::uint8_t>& signature, const std::vector<SignedRegister>& declared,
                  const char* prefix, const char* role, Validator& v) {
    for (const SignedRegister& r : declared) {
        const auto given = signature.find(r.reg);
        if (given == signature.end()) {
            v.error(r.position, named(prefix, r.reg),
                    named(prefix, r.reg) + " is not in the container's " + role + " signature");
        } else if ((r.mask & ~given->second) != 0) {
            v.error(r.position, named(prefix, r.reg),
                    named(prefix, r.reg) + "." + componentLetters(r.mask) + " is declared, but the container's " + role +
                        " signature gives register " + std::to_string(r.reg) + " only ." +
                        componentLetters(given->second));
        }
    }
}

void checkSignatures(const ByteBuffer& container, std::uint32_t programType, const std::vector<SignedRegister>& inputs,
                     const std::vector<SignedRegister>& outputs, Validator& v) {
    // Hull and domain shaders split their registers between the control
    // point and the patch constant signatures.
    if (programType == 3 || programType == 4) return;
    if (const auto signature = signatureRegisters(container, tagIsgn, tagIsg1)) {
        checkAgainst(*signature, inputs, "v", "input", v);
    }
    if (const auto signature = signatureRegisters(container, tagOsgn, tagOsg1, tagOsg5)) {
        checkAgainst(*signature, outputs, "o", "output", v);
    }
}

}  // namespace

std::vector<Diagnostic> validateProgram(const TokenList& program, const std::vector<ProgramLine>& lines,
                                        const ByteBuffer* container) {
    std::vector<Diagnostic> out;
    if (program.size() < 2) return out;
    Validator v(lines, out);
    const std::uint32_t programType = program[0] >> 16;

    // The declarations first: a register may be declared after a use (in
    // a later phase, or after a subroutine's label).
    Declarations declared;
    std::vector<SignedRegister> inputLines, outputLines;
    std::vector<Instruction> instructions;
    // Where lines that give no whole instruction stand: a wrong line
    // without words, and words that do not decode.
    std::vector<std::size_t> unreadable;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t end = k + 1 < lines.size() ? lines[k + 1].wordOffset : program.size();
        if (lines[k].wrong && end == lines[k].wordOffset) unreadable.push_back(lines[k].wordOffset);
    }
    Instruction inst;
    inst.ranged = disasm::rangedRegisters(program[0]);
    for (std::size_t pos = 2; pos < program.size(); pos += inst.length) {
        // Words that do not decode, or an instruction that runs into the
        // next line's words, come from a line already found wrong: the next
        // line's words are read where that line put them, so that what is
        // said of the lines after it (an if without its endif) is said of
        // what they hold.
        const ProgramLine* next = v.lineAfter(pos);
        if (disasm::decodeInstruction(program.data(), program.size(), pos, inst) != disasm::DecodeStatus::ok ||
            disasm::opcodeInfo(inst.opcode).kind == disasm::PrintKind::unknown || inst.length == 0 ||
            (next != nullptr && pos + inst.length > next->wordOffset)) {
            unreadable.push_back(pos);
            if (next == nullptr) break;
            inst.length = 0;
            pos = next->wordOffset;
            continue;
        }
        const std::size_t inputsBefore = declared.inputsToSign.size(), outputsBefore = declared.outputsToSign.size();
        collectDeclaration(inst, declared);
        if (declared.inputsToSign.size() > inputsBefore)
            inputLines.push_back({declared.inputsToSign.back(), declared.inputMasks.back(), pos});
        if (declared.outputsToSign.size() > outputsBefore)
            outputLines.push_back({declared.outputsToSign.back(), declared.outputMasks.back(), pos});
        instructions.push_back(inst);
    }

    Registers registers{declared, std::nullopt, disasm::rangedRegisters(program[0])};
    FlowControl flow(v);
    HullPhases phases(v);
    std::sort(unreadable.begin(), unreadable.end());
    std::size_t nextUnreadable = 0;
    for (const Instruction& i : instructions) {
        for (; nextUnreadable < unreadable.size() && unreadable[nextUnreadable] <= i.position; ++nextUnreadable)
            flow.unreadable();
        const disasm::OpcodeInfo& info = disasm::opcodeInfo(i.opcode);
        if (isPhaseMarker(i.opcode)) {
            if (programType != hullProgram) v.error(i.position, std::string(info.name), std::string(info.name) + " outside a hull shader");
            else phases.marker(i);
            registers.temps.reset();  // each phase declares its own
        }
        if (i.opcode == opDclTemps && i.rawCount > 0) registers.temps = i.raw[0];
        flow.instruction(i);
        if (info.kind == disasm::PrintKind::declaration || i.opcode == opCustomData) continue;
        for (unsigned k = 0; k < i.operandCount; ++k) checkOperand(i.operands[k], registers, i.position, v);
        for (unsigned k = 0; k < i.indexOperandCount; ++k) checkOperand(i.indexOperands[k], registers, i.position, v);
    }
    if (nextUnreadable < unreadable.size()) flow.unreadable();
    flow.finish();
    if (container) checkSignatures(*container, programType, inputLines, outputLines, v);
    std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return out;
}

}  // namespace tpfasm
