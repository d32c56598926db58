#include "check/validate_program.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "assembler/header_tables.h"
#include "check/declared_operand.h"
#include "check/header_declarations.h"
#include "container/container_view.h"
#include "container/find_shader_chunk.h"
#include "disassembler/instruction_record.h"
#include "disassembler/opcode_table.h"
#include "disassembler/print_program.h"
#include "disassembler/reflection_signature.h"
#include "format/fields.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/register_names.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;

// Compared with the upper half of the program's first word: only a program of this type may
// contain hull phase markers.
constexpr std::uint32_t hullProgram = 3;

// What the declarations of the program declare.
struct Declarations {
    // Register numbers by kind. In a ranged (5.1) program, declarations caught by the range branch
    // of collectDeclaration land in `ranges` instead of these sets.
    std::set<std::uint32_t> inputs, outputs, resources, samplers, uavs, sharedMemory;
    std::map<std::uint32_t, std::uint32_t> constantBufferSizes;  // slot, elements
    std::map<std::uint32_t, std::uint32_t> indexableSizes;       // x register, elements
    std::optional<std::uint32_t> immediateRows;
    // Each list runs parallel to its mask list below: collectDeclaration pushes to both together,
    // and validateProgram notices a new entry by the growth of the list and reads the back of
    // both.
    std::vector<std::uint32_t> inputsToSign, outputsToSign;  // registers the signatures must hold
    std::vector<std::uint8_t> inputMasks, outputMasks;        // their declared components (0: none)
    // Ranged registers (shader model 5.1): first and last register by
    // operand type and range ID; constant buffers' sizes by range ID.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, std::uint32_t>> ranges;
    // Filled only when a constant buffer's declaration carries a word after its operand; with no
    // entry here, checkRanged leaves the element index unchecked.
    std::map<std::uint32_t, std::uint32_t> rangedBufferSizes;
};

class Validator {
public:
    Validator(const ProgramLines& lines, std::vector<Diagnostic>& out) : lines_(lines), out_(out) {}

    std::optional<ProgramLine> lineAt(std::size_t position) const {
        const std::size_t after = lines_.firstAfter(position);
        if (after == 0) return std::nullopt;
        return lines_[after - 1];
    }

    const ProgramLines& lines() const { return lines_; }

    // An error at the line of the instruction at `position`, the caret on
    // `piece` when the line holds it as a word of its own.
    void error(std::size_t position, const std::string& piece, std::string message) {
        out_.push_back(at(position, piece, std::move(message)));
    }

    // The diagnostic error() tells.
    Diagnostic at(std::size_t position, const std::string& piece, std::string message) const {
        const std::optional<ProgramLine> line = lineAt(position);
        Diagnostic d;
        d.line = line ? line->line : 0;
        d.column = line ? 1 : 0;
        d.message = std::move(message);
        if (line) {
            const std::string_view text = line->text;
            std::size_t at = text.find_first_not_of(' ');
            auto findWord = [&](const std::string& word) {
                for (std::size_t from = 0; !word.empty() && (from = text.find(word, from)) != std::string_view::npos; ++from) {
                    const bool startsWord = from == 0 || !std::isalnum(static_cast<unsigned char>(text[from - 1]));
                    const std::size_t end = from + word.size();
                    const bool endsWord = end >= text.size() || !std::isdigit(static_cast<unsigned char>(text[end]));
                    if (startsWord && endsWord) return from;
                }
                return std::string_view::npos;
            };
            // Some listings write a register in capitals ("CB0[4]" in a
            // declaration).
            std::string capitals = piece;
            for (char& c : capitals) c = char(std::toupper(static_cast<unsigned char>(c)));
            std::size_t found = findWord(piece);
            if (found == std::string_view::npos) found = findWord(capitals);
            if (found != std::string_view::npos) {
                at = found;
                d.length = piece.size();
            }
            // A block's later lines: the column within its own line.
            const std::size_t breaks = std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
            const std::size_t lineStart = breaks == 0 ? 0 : text.rfind('\n', at) + 1;
            d.line += breaks;
            d.column = (at == std::string_view::npos ? 0 : at - lineStart) + 1;
        }
        return d;
    }

    // The same, told once for all the instructions that give the same
    // message (or `key`): one missing declaration is one fault, however
    // often it is used.
    void errorOnce(std::size_t position, const std::string& piece, std::string message, std::string key = {}) {
        if (told_.insert(key.empty() ? message : std::move(key)).second) error(position, piece, std::move(message));
    }

    // An input or output register used but not declared, told once: the
    // index of its error.
    void undeclared(std::uint32_t type, std::uint32_t reg, std::size_t position, const std::string& piece,
                    std::string message) {
        if (undeclared_.count({type, reg})) return;
        undeclared_[{type, reg}] = out_.size();
        error(position, piece, std::move(message));
    }
    Diagnostic* undeclaredError(std::uint32_t type, std::uint32_t reg) {
        const auto it = undeclared_.find({type, reg});
        return it == undeclared_.end() ? nullptr : &out_[it->second];
    }

private:
    const ProgramLines& lines_;
    std::vector<Diagnostic>& out_;
    std::set<std::string> told_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> undeclared_;
};

std::string named(const char* prefix, std::uint64_t n) { return prefix + std::to_string(n); }

void collectDeclaration(const Instruction& inst, Declarations& d) {
    const Operand& op = inst.operands[0];
    const bool hasOperand = inst.operandCount > 0;
    // A range: ID, first and last register; a constant buffer's size follows.
    // Only a declaration declares one: an instruction's first operand may
    // be a constant buffer's element, with as many indices ("CB1[10][1]").
    const bool declaration = disasm::opcodeInfo(inst.opcode).kind == disasm::PrintKind::declaration;
    if (declaration && hasOperand && inst.ranged && op.indexDimension == 3 && !rangedRegisterPrefix(op.type).empty() &&
        immediateIndex(op, 0) && immediateIndex(op, 1) && immediateIndex(op, 2)) {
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
            if (CustomDataToken::dataClass.get(inst.token) == customDataImmediateConstantBuffer && inst.length >= 2) {
                d.immediateRows = (inst.length - 2) / 4;
            }
            return;
        default:
            return;
    }
}

// What checkOperand needs to judge a register. `declared` is shared by the whole program, while
// `temps` changes as the second pass moves through the instructions.
struct Registers {
    const Declarations& declared;
    // Empty until a dcl_temps is reached, which is reported differently from a dcl_temps that
    // declares 0 registers.
    std::optional<std::uint32_t> temps;  // of the current phase
    bool ranged;                          // 5.1 ranges: slots are range IDs
};

// A ranged register (shader model 5.1): its range ID declared, the
// register within the range, a constant buffer's element within its size.
void checkRanged(const Operand& op, const Declarations& d, std::size_t position, Validator& v) {
    const std::string_view prefix = rangedRegisterPrefix(op.type);
    if (prefix.empty() || op.type == operandThreadGroupSharedMemory || !immediateIndex(op, 0)) return;
    const std::string name = std::string(prefix) + std::to_string(op.index[0].immediate);
    const auto range = d.ranges.find({op.type, std::uint32_t(op.index[0].immediate)});
    if (range == d.ranges.end()) {
        const char* declaration = op.type == operandResource     ? "dcl_resource"
                                  : op.type == operandSampler    ? "dcl_sampler"
                                  : op.type == operandConstantBuffer ? "dcl_constantbuffer"
                                                                 : "dcl_uav";
        v.errorOnce(position, name, name + " is not declared by a " + declaration);
        return;
    }
    const auto [first, last] = range->second;
    if (immediateIndex(op, 1) && (op.index[1].immediate < first || op.index[1].immediate > last)) {
        v.errorOnce(position, name, name + "[" + std::to_string(op.index[1].immediate) + "] is outside its range: " + name +
                                    "[" + std::to_string(first) + ":" + std::to_string(last) + "] declares registers " +
                                    std::to_string(first) + " to " + std::to_string(last));
        return;
    }
    if (op.type != operandConstantBuffer || !immediateIndex(op, 2)) return;
    const auto size = d.rangedBufferSizes.find(std::uint32_t(op.index[0].immediate));
    if (size != d.rangedBufferSizes.end() && op.index[2].immediate >= size->second) {
        v.errorOnce(position, name, name + "[" + std::to_string(op.index[1].immediate) + "][" +
                                    std::to_string(op.index[2].immediate) + "] is past the end of " + name +
                                    ", declared with " + std::to_string(size->second) + " elements");
    }
}

void checkOperand(const Operand& op, const Registers& r, std::size_t position, Validator& v) {
    const Declarations& d = r.declared;
    switch (op.type) {
        case operandTemp:
            if (!immediateIndex(op, 0)) return;
            if (!r.temps) {
                v.errorOnce(position, named("r", op.index[0].immediate),
                            named("r", op.index[0].immediate) + " is used, but no dcl_temps declares temporary registers",
                            "no dcl_temps");
            } else if (op.index[0].immediate >= *r.temps) {
                v.errorOnce(position, named("r", op.index[0].immediate),
                        named("r", op.index[0].immediate) + " is not declared: dcl_temps " + std::to_string(*r.temps) +
                            (*r.temps == 0   ? " declares none"
                             : *r.temps == 1 ? " declares only r0"
                                             : " declares r0 to r" + std::to_string(*r.temps - 1)));
            }
            return;
        case operandIndexableTemp: {
            if (!immediateIndex(op, 0)) return;
            const auto it = d.indexableSizes.find(std::uint32_t(op.index[0].immediate));
            const std::string name = named("x", op.index[0].immediate);
            if (it == d.indexableSizes.end()) {
                v.errorOnce(position, name, name + " is not declared by a dcl_indexableTemp");
            } else if (immediateIndex(op, 1) && op.index[1].immediate >= it->second) {
                v.errorOnce(position, name, name + "[" + std::to_string(op.index[1].immediate) + "] is past the end of " +
                                            name + ", declared with " + std::to_string(it->second) + " elements");
            }
            return;
        }
        case operandInput: {
            const unsigned i = op.indexDimension == 2 ? 1 : 0;
            if (!immediateIndex(op, i) || d.inputs.count(std::uint32_t(op.index[i].immediate))) return;
            const std::string name = named("v", op.index[i].immediate);
            v.undeclared(operandInput, std::uint32_t(op.index[i].immediate), position,
                         op.indexDimension == 2 ? std::string() : name, name + " is not declared by a dcl_input");
            return;
        }
        case operandOutput:
            if (!immediateIndex(op, 0) || d.outputs.count(std::uint32_t(op.index[0].immediate))) return;
            v.undeclared(operandOutput, std::uint32_t(op.index[0].immediate), position, named("o", op.index[0].immediate),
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
        if (op.type != slot.type || !immediateIndex(op, 0) || slot.set->count(std::uint32_t(op.index[0].immediate))) continue;
        v.errorOnce(position, named(slot.prefix, op.index[0].immediate),
                named(slot.prefix, op.index[0].immediate) + " is not declared by a " + slot.declaration);
    }
    if (op.type == operandConstantBuffer && immediateIndex(op, 0)) {
        const std::string name = named("cb", op.index[0].immediate);
        const auto it = d.constantBufferSizes.find(std::uint32_t(op.index[0].immediate));
        if (it == d.constantBufferSizes.end()) {
            v.errorOnce(position, name, name + " is not declared by a dcl_constantbuffer");
        } else if (immediateIndex(op, 1) && op.index[1].immediate >= it->second) {
            v.errorOnce(position, name, name + "[" + std::to_string(op.index[1].immediate) + "] is past the end of " + name +
                                        ", declared with " + std::to_string(it->second) + " elements");
        }
    }
    if (op.type == operandImmediateConstantBuffer && immediateIndex(op, 0)) {
        if (!d.immediateRows) {
            v.errorOnce(position, "icb", "icb is used, but no dcl_immediateConstantBuffer declares it");
        } else if (op.index[0].immediate >= *d.immediateRows) {
            v.errorOnce(position, "icb", "icb[" + std::to_string(op.index[0].immediate) +
                                         "] is past the end of the immediate constant buffer of " +
                                         std::to_string(*d.immediateRows) + " rows");
        }
    }
}

// Gives the word used in messages, and "end" in front of it names the closing instruction. It
// expects one of the three opcodes that FlowControl pushes; anything but if and loop comes out as
// "switch".
const char* blockName(std::uint32_t opcode) {
    switch (opcode) {
        case opIf: return "if";
        case opLoop: return "loop";
        default: return "switch";
    }
}

// An instruction that opens, divides or closes a block, or must stand in one.
struct FlowStep {
    std::uint32_t opcode;
    std::size_t position;
    std::size_t indent;  // the blanks before it on its line
};

struct Block {
    std::uint32_t opcode;  // opIf (also after else), opLoop, opSwitch
    std::size_t position;
    std::size_t indent;
    std::size_t elsePosition = 0;  // 0: no else yet
};

struct FlowFault {
    std::size_t position;
    std::string piece, message;
};

// Flow control: every block opened is closed by its own end, in order, and
// none is open where a phase or a subroutine begins. The steps of each
// stretch between phase markers and labels are matched once the stretch
// is whole. A balanced stretch says nothing; an unbalanced one is told by
// the reading that explains it with the fewest faults, of two: each end
// closes the innermost block of its kind, or the one written at its own
// indentation (as the disassembler indents blocks), so that a deleted
// endif is told at the if it leaves open, not at the block around it. A
// fault that a line of unknown meaning may explain (a wrong line, or words
// that do not decode: it may have been the missing end or opening, and its
// own error is told) is not told again.
class FlowControl {
public:
    FlowControl(Validator& v, std::vector<std::size_t> unknown) : v_(v), unknown_(std::move(unknown)) {}

    void instruction(const Instruction& inst) {
        switch (inst.opcode) {
            case opIf:
            case opLoop:
            case opSwitch:
            case opElse:
            case opEndif:
            case opEndloop:
            case opEndswitch:
            case opCase:
            case opDefault:
            case opBreak:
            case opBreakc:
            case opContinue:
            case opContinuec:
                steps_.push_back({inst.opcode, inst.position, indentAt(inst.position)});
                return;
            case opLabel:
            case opHsDecls:
            case opHsControlPointPhase:
            case opHsForkPhase:
            case opHsJoinPhase:
                finish(inst.position);
                return;
            default:
                return;
        }
    }

    // The stretch ends where the instruction at `end` begins (npos: where
    // the program ends).
    void finish(std::size_t end = std::string::npos) {
        std::vector<FlowFault> faults = match(false, end);
        if (!faults.empty()) {
            std::vector<FlowFault> byIndent = match(true, end);
            if (byIndent.size() <= faults.size()) faults = std::move(byIndent);
        }
        for (const FlowFault& f : faults) v_.error(f.position, f.piece, f.message);
        steps_.clear();
        start_ = end;
    }

private:
    std::size_t indentAt(std::size_t position) const {
        const std::optional<ProgramLine> line = v_.lineAt(position);
        return line ? indentOf(line->text) : 0;
    }

    // The instruction's line as written, without its indentation.
    std::string written(std::size_t position) const {
        const std::optional<ProgramLine> line = v_.lineAt(position);
        if (!line) return "";
        const std::size_t at = line->text.find_first_not_of(' ');
        return at == std::string_view::npos ? "" : std::string(line->text.substr(at, line->text.find('\n', at) - at));
    }

    std::string lineOf(std::size_t position) const {
        const std::optional<ProgramLine> line = v_.lineAt(position);
        return line ? "line " + std::to_string(line->line) : "its line";
    }

    // "'endloop' at line 12", or the end of the program.
    std::string place(std::size_t position) const {
        if (position == std::string::npos) return "the end of the program";
        return "'" + written(position) + "' at " + lineOf(position);
    }

    // A line of unknown meaning between the two positions (after `from`,
    // at or before `to`).
    bool unknownBetween(std::size_t from, std::size_t to) const {
        const auto it = std::upper_bound(unknown_.begin(), unknown_.end(), from);
        return it != unknown_.end() && *it <= to;
    }

    std::string firstWord(std::size_t position) const {
        const std::string text = written(position);
        return text.substr(0, text.find(' '));
    }

    static std::size_t indentOf(std::string_view text) {
        const std::size_t at = text.find_first_not_of(' ');
        return at == std::string_view::npos ? 0 : at;
    }

    // Where the lines come back out to the block's indentation, before
    // `before`: the first line after its opening indented no deeper than
    // it, but its own else; `before` when there is none.
    std::size_t dedent(const Block& block, std::size_t before) const {
        const ProgramLines& lines = v_.lines();
        for (std::size_t k = lines.firstAfter(block.position); k < lines.size(); ++k) {
            const ProgramLine line = lines[k];
            if (line.wordOffset >= before) break;
            if (indentOf(line.text) > block.indent) continue;
            if (block.opcode == opIf && line.text.compare(block.indent, 4, "else") == 0) continue;
            return line.wordOffset;
        }
        return before;
    }

    // The block is still open at `before`. Read by indentation, its end is
    // missing where the lines come back out to its indentation; otherwise
    // `before` closes `outer` (null: nothing), and a block of the same
    // kind around this one says why this one is the one left open.
    FlowFault neverClosed(const Block& block, std::size_t before, bool byIndent, const Block* outer = nullptr) const {
        const std::size_t missing = byIndent ? dedent(block, before) : before;
        std::string message = "'" + written(block.position) + "' is never closed: expected end" +
                              blockName(block.opcode) + " before " + place(missing);
        if (missing == before && outer && outer->opcode == block.opcode)
            message += ", which closes '" + written(outer->position) + "' at " + lineOf(outer->position);
        return {block.position, firstWord(block.position), std::move(message)};
    }

    // The innermost block of `opcode`, at the indentation of `at` when it
    // is given; stack.size() when there is none.
    static std::size_t innermost(const std::vector<Block>& stack, std::uint32_t opcode, const FlowStep* at) {
        for (std::size_t k = stack.size(); k-- > 0;)
            if (stack[k].opcode == opcode && (!at || stack[k].indent == at->indent)) return k;
        return stack.size();
    }

    std::vector<FlowFault> match(bool byIndent, std::size_t end) const {
        std::vector<Block> stack;
        std::vector<FlowFault> faults;
        // Kinds of block whose opening is missing, told at a step that
        // needs one (an else, a case, a break), until an end of the kind:
        // the later steps of the same block are the same fault.
        std::set<std::uint32_t> missing;
        // A step without its block: told unless a line of unknown meaning
        // came before it in the stretch, or the block's missing opening was
        // told.
        auto stray = [&](const FlowStep& step, std::uint32_t kind, bool isEnd, std::string message) {
            const bool told = isEnd ? missing.erase(kind) > 0 : !missing.insert(kind).second;
            if (told || unknownBetween(start_ == std::string::npos ? 0 : start_, step.position)) return;
            faults.push_back({step.position, firstWord(step.position), std::move(message)});
        };
        // The blocks inside stack[k] are left open where `step` stands.
        auto closeInside = [&](std::size_t k, const FlowStep& step) {
            for (std::size_t inner = k + 1; inner < stack.size(); ++inner) {
                if (!unknownBetween(stack[inner].position, step.position))
                    faults.push_back(neverClosed(stack[inner], step.position, byIndent, &stack[k]));
            }
            stack.resize(k + 1);
        };
        for (const FlowStep& step : steps_) {
            switch (step.opcode) {
                case opIf:
                case opLoop:
                case opSwitch:
                    stack.push_back({step.opcode, step.position, step.indent});
                    break;
                case opElse: {
                    // Read by indentation, an else with no if at its own is
                    // one whose if is missing.
                    const std::size_t k = innermost(stack, opIf, byIndent ? &step : nullptr);
                    if (k == stack.size()) {
                        stray(step, opIf, false, "else without an open if");
                    } else if (stack[k].elsePosition != 0) {
                        stray(step, opElse, false, "a second else for '" + written(stack[k].position) + "' (its else is at " +
                                        lineOf(stack[k].elsePosition) + ")");
                    } else {
                        closeInside(k, step);
                        stack[k].elsePosition = step.position;
                    }
                    break;
                }
                case opEndif:
                case opEndloop:
                case opEndswitch: {
                    const std::uint32_t opens = step.opcode == opEndif ? opIf : step.opcode == opEndloop ? opLoop : opSwitch;
                    // Read by indentation, an end with no opening at its own
                    // is one whose opening is missing.
                    const std::size_t k = innermost(stack, opens, byIndent ? &step : nullptr);
                    if (k == stack.size()) {
                        stray(step, opens, true, "end" + std::string(blockName(opens)) + " without an open " + blockName(opens));
                    } else {
                        closeInside(k, step);
                        stack.pop_back();
                    }
                    break;
                }
                case opCase:
                case opDefault: {
                    const char* name = step.opcode == opCase ? "case" : "default";
                    const std::size_t k = innermost(stack, opSwitch, nullptr);
                    if (k == stack.size()) stray(step, opSwitch, false, std::string(name) + " outside a switch");
                    else closeInside(k, step);
                    break;
                }
                case opBreak:
                case opBreakc:
                case opContinue:
                case opContinuec: {
                    const bool isBreak = step.opcode == opBreak || step.opcode == opBreakc;
                    const bool inside = std::any_of(stack.begin(), stack.end(), [&](const Block& b) {
                        return b.opcode == opLoop || (isBreak && b.opcode == opSwitch);
                    });
                    if (inside) break;
                    // A break of a switch whose opening was told already.
                    if (isBreak && missing.count(opSwitch)) break;
                    stray(step, opLoop, false, isBreak ? "break outside a loop or switch" : "continue outside a loop");
                    break;
                }
                default:
                    break;
            }
        }
        for (const Block& block : stack) {
            if (!unknownBetween(block.position, end)) faults.push_back(neverClosed(block, end, byIndent));
        }
        return faults;
    }

    Validator& v_;
    std::vector<std::size_t> unknown_;  // word positions of the lines of unknown meaning, in order
    std::vector<FlowStep> steps_;       // of the stretch so far
    std::size_t start_ = std::string::npos;  // where the stretch began (npos: the program's start)
};

// Picks the markers at which validateProgram forgets the temporary count. A subroutine label is
// not among them, so the count stays in force there even though FlowControl treats a label as a
// boundary.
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
            const std::optional<ProgramLine> before = v_.lineAt(position_);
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
    // The first of the tags found in the container decides: the later ones are not tried, even if
    // that chunk cannot be read. No result means the caller makes no comparison.
    for (std::uint32_t t : {tag, otherTag, thirdTag}) {
        if (t == 0) continue;
        const auto chunk = findChunk(container, t);
        if (!chunk) continue;
        std::vector<SignatureElement> elements;
        if (!readSignature(ChunkBytes::of(container.data(), *chunk), t, elements)) return std::nullopt;
        std::map<std::uint32_t, std::uint8_t> registers;
        // Several elements can share a register, so their masks are joined: xy (3) and z (4) give
        // 7.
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
                    named(prefix, r.reg) + "." + maskLetters(r.mask) + " is declared, but the container's " + role +
                        " signature gives register " + std::to_string(r.reg) + " only ." +
                        maskLetters(given->second));
        }
    }
}

void checkSignatures(const ByteBuffer& container, std::uint32_t programType, const std::vector<SignedRegister>& inputs,
                     const std::vector<SignedRegister>& outputs, Validator& v) {
    // Hull and domain shaders split their registers between the control
    // point and the patch constant signatures.
    if (programType == 3 || programType == 4) return;
    // Inputs and outputs are judged independently; a container without a readable signature for
    // one side yields no findings for that side.
    if (const auto signature = signatureRegisters(container, tagIsgn, tagIsg1)) {
        checkAgainst(*signature, inputs, "v", "input", v);
    }
    if (const auto signature = signatureRegisters(container, tagOsgn, tagOsg1, tagOsg5)) {
        checkAgainst(*signature, outputs, "o", "output", v);
    }
}

// Whether only declarations stand from the program's start or the last
// phase marker up to `i`, itself included, given whether they did up to
// the instruction before it.
bool declarationsSoFar(const Instruction& i, bool before) {
    if (isPhaseMarker(i.opcode)) return true;
    return before && (disasm::opcodeInfo(i.opcode).kind == disasm::PrintKind::declaration || i.opcode == opCustomData);
}

// Where the instructions that decode whole stop or start standing among
// declarations only (since the program's start or the last phase
// marker), in program order: a handful of places in a whole program, so
// that the question is answered for any place without a record of every
// instruction.
class DeclarationStretches {
public:
    // The next instruction that decodes whole, at `position`.
    void add(std::size_t position, const Instruction& i) {
        const bool now = declarationsSoFar(i, last_);
        if (now != last_) changes_.push_back(position);
        last_ = now;
    }

    // Whether the words at `position` stand among declarations: only
    // declarations come before them since the program's start or the
    // last phase marker (a line there whose "dcl" was misspelled is a
    // declaration all the same).
    bool amongDeclarations(std::size_t position) const {
        // The changes at instructions before `position`; they alternate,
        // from declarations only at the start.
        const auto before = std::lower_bound(changes_.begin(), changes_.end(), position);
        return (before - changes_.begin()) % 2 == 0;
    }

private:
    std::vector<std::size_t> changes_;
    bool last_ = true;
};

// The instructions of the program in order, as the validator reads them:
// `readable(inst)` for each that decodes whole on a line not found wrong,
// `unreadable(position)` where words do not decode, or an instruction
// runs into the next line's words. Both come from a line already found
// wrong: the next line's words are read where that line put them, so that
// what is said of the lines after it (an if without its endif) is said of
// what they hold. Read twice, once for the declarations and once for the
// uses: a record of each instruction kept between the passes would take
// some hundred times the room of its words.
template <typename Readable, typename Unreadable>
void forEachInstruction(const TokenList& program, const ProgramLines& lines, const Readable& readable,
                        const Unreadable& unreadable) {
    Instruction inst;
    inst.ranged = disasm::rangedRegisters(program[0]);
    // The first line whose words begin after `pos`: the places only grow.
    std::size_t after = 0;
    for (std::size_t pos = 2; pos < program.size(); pos += inst.length) {
        while (after < lines.size() && lines.wordOffset(after) <= pos) ++after;
        const bool last = after == lines.size();
        if (disasm::decodeInstruction(program.data(), program.size(), pos, inst) != disasm::DecodeStatus::ok ||
            disasm::opcodeInfo(inst.opcode).kind == disasm::PrintKind::unknown || inst.length == 0 ||
            (!last && pos + inst.length > lines.wordOffset(after))) {
            unreadable(pos);
            if (last) break;
            inst.length = 0;
            pos = lines.wordOffset(after);
            continue;
        }
        // A wrong line's words need not be what it means: it is judged by
        // its own error alone, and stands for a line of unknown meaning.
        if (after > 0 && lines.wrong(after - 1)) continue;
        readable(inst);
    }
}

}  // namespace

std::vector<Diagnostic> validateProgram(const TokenList& program, const ProgramLines& lines,
                                        const ByteBuffer* container, std::string_view header) {
    std::vector<Diagnostic> out;
    if (program.size() < 2) return out;
    Validator v(lines, out);
    const std::uint32_t programType = VersionToken::programType.get(program[0]);
    const ListingHeader tables = readListingHeader(header);
    HeaderDeclarations againstHeader(tables, header);

    // The declarations first: a register may be declared after a use (in
    // a later phase, or after a subroutine's label).
    Declarations declared;
    std::vector<SignedRegister> inputLines, outputLines;
    DeclarationStretches stretches;
    // Where words that do not decode stand.
    std::vector<std::size_t> unreadable;
    forEachInstruction(
        program, lines,
        [&](const Instruction& inst) {
            againstHeader.instruction(inst);
            const std::size_t inputsBefore = declared.inputsToSign.size(), outputsBefore = declared.outputsToSign.size();
            collectDeclaration(inst, declared);
            if (declared.inputsToSign.size() > inputsBefore)
                inputLines.push_back({declared.inputsToSign.back(), declared.inputMasks.back(), inst.position});
            if (declared.outputsToSign.size() > outputsBefore)
                outputLines.push_back({declared.outputsToSign.back(), declared.outputMasks.back(), inst.position});
            stretches.add(inst.position, inst);
        },
        [&](std::size_t position) { unreadable.push_back(position); });

    // A line of unknown meaning named as a declaration, or standing among
    // the declarations, may have declared what the uses would be told
    // about: the uses are not checked. Any but one named as a declaration
    // may have been a block's opening or end.
    bool declarationUnknown = false;
    std::vector<std::size_t> unknownSteps;
    auto unknownAt = [&](std::size_t position, bool namedDeclaration) {
        if (namedDeclaration || stretches.amongDeclarations(position)) declarationUnknown = true;
        if (!namedDeclaration) unknownSteps.push_back(position);
    };
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!lines.wrong(k)) continue;
        const ProgramLine line = lines[k];
        const std::size_t at = line.text.find_first_not_of(' ');
        unknownAt(line.wordOffset, at != std::string::npos && line.text.compare(at, 3, "dcl") == 0);
    }
    for (const std::size_t at : unreadable) unknownAt(at, false);
    std::sort(unknownSteps.begin(), unknownSteps.end());

    Registers registers{declared, std::nullopt, disasm::rangedRegisters(program[0])};
    FlowControl flow(v, std::move(unknownSteps));
    HullPhases phases(v);
    forEachInstruction(
        program, lines,
        [&](const Instruction& i) {
            const disasm::OpcodeInfo& info = disasm::opcodeInfo(i.opcode);
            if (isPhaseMarker(i.opcode)) {
                if (programType != hullProgram) v.error(i.position, std::string(info.name), std::string(info.name) + " outside a hull shader");
                else phases.marker(i);
                registers.temps.reset();  // each phase declares its own
            }
            if (i.opcode == opDclTemps && i.rawCount > 0) registers.temps = i.raw[0];
            flow.instruction(i);
            if (declarationUnknown || info.kind == disasm::PrintKind::declaration || i.opcode == opCustomData) return;
            for (unsigned k = 0; k < i.operandCount; ++k) checkOperand(i.operands[k], registers, i.position, v);
            for (unsigned k = 0; k < i.indexOperandCount; ++k) checkOperand(i.indexOperands[k], registers, i.position, v);
        },
        [](std::size_t) {});
    flow.finish();
    // A declaration told against the header's table is not told again
    // against the container's signature.
    std::set<std::size_t> told;
    auto atHeader = [](const HeaderPlace& place, std::string message, Severity severity) {
        Diagnostic d;
        d.severity = severity;
        d.line = place.line;
        d.column = place.column;
        d.length = place.length;
        d.message = std::move(message);
        return d;
    };
    for (HeaderFinding& f : againstHeader.findings(!declarationUnknown)) {
        // A row whose register the program uses undeclared: one fault,
        // told at the use, the row its note.
        if (Diagnostic* use = f.undeclaredRow ? v.undeclaredError(f.rowType, f.rowRegister) : nullptr) {
            use->notes.push_back(atHeader(*f.atHeader, "the signature's row for it", Severity::note));
            continue;
        }
        if (f.atHeader) {
            out.push_back(atHeader(*f.atHeader, std::move(f.message), Severity::error));
        } else {
            v.error(f.position, f.piece, std::move(f.message));
            told.insert(f.position);
        }
        Diagnostic note = f.notePosition ? v.at(*f.notePosition, f.notePiece, std::move(f.note))
                                         : atHeader(f.notePlace, std::move(f.note), Severity::note);
        note.severity = Severity::note;
        out.back().notes.push_back(std::move(note));
    }
    auto untold = [&](std::vector<SignedRegister>& declared) {
        std::erase_if(declared, [&](const SignedRegister& r) { return told.count(r.position) > 0; });
    };
    untold(inputLines);
    untold(outputLines);
    if (container) checkSignatures(*container, programType, inputLines, outputLines, v);
    std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return out;
}

}  // namespace tpfasm
