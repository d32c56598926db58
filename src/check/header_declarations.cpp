/*
 * Compares a program's register declarations with the tables in its listing's header and words
 * each disagreement as a finding. The constructor settles which tables can be relied on,
 * instruction() gathers declarations into signed_ (inputs and outputs) and bound_ (resources), and
 * findings() holds them against the tables. Instructions must come in program order, because a
 * declaration is filed under the stream and hull phase in force when it arrives. findings()
 * belongs after the last of them: called sooner, it would tell rows as undeclared whose
 * declarations are still to come.
 */
#include "check/header_declarations.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/split_lines.h"
#include "check/declared_operand.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/reflection_values.h"
#include "format/register_names.h"

namespace tpfasm {

namespace {

using namespace format;

const char* roleName(SignatureRole role) {
    return role == SignatureRole::patch ? "patch-constant" : role == SignatureRole::input ? "input" : "output";
}

// The role's value is the index into tableReadable_, which has three entries; a further role would
// need a longer array.
std::size_t roleIndex(SignatureRole role) { return std::size_t(role); }

// The components a row's program reads (inputs) or writes (outputs).
std::uint8_t usedOf(const SignatureElement& e, bool output) {
    // An output row's readWriteMask marks the components that are not written, so they are taken
    // out of its mask: mask 15 with readWriteMask 12 leaves 3, which is .xy. An input row's field
    // is already the set that is read.
    return output ? std::uint8_t(e.mask & ~e.readWriteMask & 0xF) : e.readWriteMask;
}

// No header note stands within the lines [first, end).
bool noNoteWithin(const ListingHeader& header, std::size_t first, std::size_t end) {
    // One note is enough to set the whole table aside: with a row missing, a correct declaration
    // would seem to have none.
    return std::none_of(header.notes.begin(), header.notes.end(),
                        [&](const HeaderNote& n) { return n.line >= first && n.line < end; });
}

// Leaves atHeader empty, which is what puts the error at the declaration instead of at a header
// line.
HeaderFinding atDeclaration(std::size_t position, std::string piece, std::string message, HeaderPlace notePlace,
                            std::string note) {
    HeaderFinding f;
    f.position = position;
    f.piece = std::move(piece);
    f.message = std::move(message);
    f.notePlace = notePlace;
    f.note = std::move(note);
    return f;
}

// "t0", "t0 to t3", "t2 on" (a range to the end of its space; count 0),
// with the space: " in space 1".
std::string registersOf(std::uint32_t type, std::uint32_t first, std::uint32_t count, std::uint32_t space) {
    // First 2 and count 3 give registers 2 to 4. The sum is made in 64 bits, so a range that
    // reaches the top of the 32-bit registers does not wrap.
    const std::string prefix(registerPrefix(type));
    std::string text = prefix + std::to_string(first);
    if (count == 0) text += " on";
    else if (count > 1) text += " to " + prefix + std::to_string(std::uint64_t(first) + count - 1);
    return text + " in space " + std::to_string(space);
}

}  // namespace

HeaderDeclarations::HeaderDeclarations(const ListingHeader& header, std::string_view headerText)
    : header_(header) {
    LineViews views(headerText);
    // Line n of the header lands at index n - 1, which lineOf() counts on.
    for (std::string_view line; views.next(line);) lines_.push_back(line);
    for (SignatureRole role : {SignatureRole::patch, SignatureRole::input, SignatureRole::output}) {
        const SignatureTable& table = header.signature(role);
        // A table of no rows ("// no Input") is printed for an empty
        // signature and for none at all (a container without the chunk):
        // it tells nothing.
        tableReadable_[roleIndex(role)] =
            table.present && !table.rows.empty() && noNoteWithin(header, table.firstLine, table.endLine);
    }
    // Unlike a signature, a bindings table that is present but has no rows is still checked, and
    // then each recorded resource declaration is told as having no binding.
    bindingsReadable_ = header.bindingsPresent && noNoteWithin(header, header.bindingsFirstLine, header.bindingsEndLine);
}

bool HeaderDeclarations::hasTable(bool outputs) const {
    return tableReadable_[roleIndex(outputs ? SignatureRole::output : SignatureRole::input)];
}

// The place spans the line's text without its comment marker and outer blanks: "//   abc  " gives
// column 6 and length 3. A line number outside the header, or a line with no text, keeps column 1
// and length 1.
HeaderPlace HeaderDeclarations::lineOf(std::size_t line) const {
    HeaderPlace place{line, 1, 1};
    if (line == 0 || line > lines_.size()) return place;
    std::string_view text = lines_[line - 1];
    const std::size_t from = text.starts_with("// ") ? text.find_first_not_of(' ', 3) : text.find_first_not_of(' ');
    if (from == std::string_view::npos) return place;
    const std::size_t to = text.find_last_not_of(' ');
    place.column = from + 1;
    place.length = to - from + 1;
    return place;
}

void HeaderDeclarations::instruction(const Instruction& inst) {
    // The phase is noted before the operand count is looked at, since phase markers carry no
    // operands. controlPointPhase_ stays set when later phases change hullPhase_, so
    // checkSignature() can still ask whether there was such a phase.
    if (inst.opcode == opHsControlPointPhase) hullPhase_ = 1, controlPointPhase_ = true;
    if (inst.opcode == opHsForkPhase || inst.opcode == opHsJoinPhase) hullPhase_ = 2;
    if (inst.operandCount == 0) return;
    const Operand& op = inst.operands[0];
    switch (inst.opcode) {
        case opDclStream:
            // The stream holds for the output declarations that follow, until another stream
            // declaration replaces it; before the first one it is 0.
            if (op.type == operandStream && immediateIndex(op, 0)) stream_ = std::uint32_t(op.index[0].immediate);
            return;
        case opDclInput:
        case opDclInputSgv:
        case opDclInputSiv:
        case opDclInputPs:
        case opDclInputPsSgv:
        case opDclInputPsSiv:
        case opDclOutput:
        case opDclOutputSgv:
        case opDclOutputSiv: {
            // The table by register type (and a hull shader's phase), the
            // register the last index.
            SignatureRole role;
            switch (op.type) {
                case operandInput:
                case operandInputControlPoint: role = SignatureRole::input; break;
                case operandOutputControlPoint: role = SignatureRole::output; break;
                case operandInputPatchConstant: role = SignatureRole::patch; break;
                case operandOutput:
                    // The same output register can be declared in both kinds of phase: in the
                    // control-point phase it belongs to the output table, after a fork or join
                    // marker to the patch-constant table.
                    role = header_.programType == programHull && hullPhase_ == 2 ? SignatureRole::patch : SignatureRole::output;
                    break;
                // Declarations of other register types are not recorded, so they are never told as
                // lacking a row.
                default: return;
            }
            // With two indices the first is the number of vertices or control points and the last
            // is the register: [3][1] declares register 1. The first index only goes into the
            // piece.
            if (op.indexDimension == 0 || op.indexDimension > 2 || !immediateIndex(op, op.indexDimension - 1)) return;
            const auto reg = std::uint32_t(op.index[op.indexDimension - 1].immediate);
            std::string piece(registerPrefix(op.type));
            if (op.indexDimension == 2) piece += "[" + std::to_string(op.index[0].immediate) + "][" + std::to_string(reg) + "]";
            else piece += std::to_string(reg);
            // Only operandOutput takes the current stream; the other types are filed under 0. The
            // values follow the order of Signed's fields, where stream and reg share a type, so
            // swapping them would still compile.
            signed_.push_back({role, op.type == operandOutput ? stream_ : 0, reg, declaredMask(op), inst.position, piece});
            return;
        }
        case opDclResource:
        case opDclResourceRaw:
        case opDclResourceStructured:
        case opDclSampler:
        case opDclConstantBuffer:
        case opDclUavTyped:
        case opDclUavRaw:
        case opDclUavStructured: {
            if (op.type != operandResource && op.type != operandSampler && op.type != operandConstantBuffer &&
                op.type != operandUnorderedAccessView)
                return;
            if (!immediateIndex(op, 0)) return;
            Bound b{op.type, 0, 0, 0, 0, false, inst.position, {}};
            // The ranged form has three indices: range ID, first register and last register. If
            // the instruction is not ranged or one of these is not immediate, only the first index
            // is used, as a single register.
            if (inst.ranged && op.indexDimension == 3 && immediateIndex(op, 1) && immediateIndex(op, 2)) {
                b.ranged = true;
                b.id = std::uint32_t(op.index[0].immediate);
                b.first = std::uint32_t(op.index[1].immediate);
                b.last = std::uint32_t(op.index[2].immediate);
                const std::size_t spaceAt = op.type == operandConstantBuffer ? 1 : 0;
                // Where the instruction has too few trailing words, the space is 0 and nothing
                // past them is read.
                b.space = spaceAt < inst.restCount ? inst.rest[spaceAt] : 0;
                // The piece is named by the range ID and not by a register: a range with ID 2 over
                // registers 5 to 7 ends in 2.
                b.piece = std::string(rangedRegisterPrefix(op.type)) + std::to_string(b.id);
            } else {
                b.first = b.last = std::uint32_t(op.index[0].immediate);
                b.piece = std::string(registerPrefix(op.type)) + std::to_string(b.first);
            }
            bound_.push_back(std::move(b));
            return;
        }
        default:
            return;
    }
}

// The register type of the declarations of `role`'s table.
std::uint32_t HeaderDeclarations::registerTypeOf(SignatureRole role) const {
    // Goes the opposite way to the sorting in instruction(), with one type for each role.
    // checkSignature() uses it to name a row's register and to fill rowType, not to match
    // declarations. A hull shader writes its patch constants, hence operandOutput; elsewhere they
    // are read.
    const bool hull = header_.programType == programHull, domain = header_.programType == programDomain;
    if (role == SignatureRole::output) return operandOutput;
    if (role == SignatureRole::input) return hull || domain ? operandInputControlPoint : operandInput;
    return hull ? operandOutput : operandInputPatchConstant;
}

// Works in two passes over the same two maps, keyed by stream and register: first each declaration
// must fit a row, then each used row must be covered by declarations.
void HeaderDeclarations::checkSignature(SignatureRole role, bool everyDeclarationKnown,
                                        std::vector<HeaderFinding>& out) const {
    if (!tableReadable_[roleIndex(role)]) return;
    const SignatureTable& table = header_.signature(role);
    // The patch-constant table can be either direction, depending on the program type, so the role
    // alone does not settle it.
    const bool output = signatureIsOutput(role, header_.programType);
    const std::string name = roleName(role);
    // The rows of each register (and stream), with the masks one of them
    // holds (bit m: some row's mask holds all of mask m); the declarations
    // of each, with the first that names each component.
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    struct Rows {
        std::vector<const SignatureRow*> rows;
        std::uint16_t holds = 0;
    };
    std::map<Key, Rows> rowsOf;
    for (const SignatureRow& row : table.rows) {
        Rows& rows = rowsOf[{row.element.stream, row.element.registerIndex}];
        rows.rows.push_back(&row);
        // A row of .xy (3) sets bits 0 to 3, and a row of .zw (12) sets bits 0, 4, 8 and 12. A
        // declaration of .xyz (7) then finds bit 7 clear, although the two rows together have its
        // components. Bit 0 is set by any row, so a declaration that names no components always
        // fits.
        for (unsigned m = 0; m < 16; ++m)
            if ((m & ~row.element.mask) == 0) rows.holds = std::uint16_t(rows.holds | (1u << m));
    }
    struct Declarations {
        std::vector<const Signed*> all;
        std::array<const Signed*, 4> firstOf{};
    };
    std::map<Key, Declarations> declarationsOf;
    // signed_ is in program order, so the first declaration to fill a slot of firstOf is the
    // earliest for that component.
    for (const Signed& s : signed_) {
        if (s.role != role) continue;
        Declarations& d = declarationsOf[{s.stream, s.reg}];
        d.all.push_back(&s);
        for (unsigned c = 0; c < 4; ++c) {
            // A declaration that names no components stands for them all.
            if ((s.mask == 0 || (s.mask & (1u << c))) && d.firstOf[c] == nullptr) d.firstOf[c] = &s;
        }
    }
    // The map's order makes these findings come by stream and then register, not by position in
    // the program.
    for (const auto& [key, declarations] : declarationsOf) {
        const auto found = rowsOf.find(key);
        const std::string reg = std::to_string(key.second);
        for (const Signed* s : declarations.all) {
            if (found == rowsOf.end()) {
                out.push_back(atDeclaration(s->position, s->piece,
                                            s->piece + " is declared, but the listing's " + name + " signature (line " +
                                                std::to_string(table.titleLine) + ") has no row for register " + reg,
                                            lineOf(table.titleLine), "the " + name + " signature"));
                continue;
            }
            // Rows that share a register each have declarations of their
            // own: one declaration lies within one row.
            if (found->second.holds & (1u << s->mask)) continue;
            const std::vector<const SignatureRow*>& rows = found->second.rows;
            std::string given;
            // At most four rows are spelled out, each with its header line, so the message stays
            // short; a fifth row only adds the dots.
            for (std::size_t k = 0; k < rows.size() && k < 4; ++k) {
                given += (k == 0 ? "." : ", .") + maskLetters(rows[k]->element.mask) + " (line " +
                         std::to_string(rows[k]->line) + ")";
            }
            if (rows.size() > 4) given += ", ...";
            out.push_back(atDeclaration(s->position, s->piece,
                                        s->piece + "." + maskLetters(s->mask) + " is declared, but the listing's " + name +
                                            " signature gives register " + reg +
                                            (rows.size() == 1 ? " only " + given : " in rows of their own: " + given),
                                        lineOf(rows.front()->line),
                                        (rows.size() == 1 ? "the row for register " : "the first row for register ") + reg));
        }
    }
    // A hull shader without a control-point phase passes its control
    // points through: nothing declares them.
    const bool passedThrough = header_.programType == programHull && !controlPointPhase_ && role != SignatureRole::patch;
    // The pass above judges declarations that were seen, so it runs in any case. The one below
    // tells of missing ones, which holds only if none can have been overlooked.
    if (!everyDeclarationKnown || passedThrough) return;
    // Each component a row says the program reads (inputs) or writes
    // (outputs) is declared.
    const std::uint32_t type = registerTypeOf(role);
    for (const SignatureRow& row : table.rows) {
        const SignatureElement& e = row.element;
        const std::uint8_t used = usedOf(e, output);
        // A row without a register has nothing to look up, and one whose components are not used
        // asks for no declaration.
        if (e.registerIndex == signatureNoRegister || used == 0) continue;
        std::uint8_t declared = 0;  // of the row's components
        const Signed* first = nullptr;  // the first declaration of some of them
        if (const auto found = declarationsOf.find({e.stream, e.registerIndex}); found != declarationsOf.end()) {
            for (unsigned c = 0; c < 4; ++c) {
                const Signed* s = found->second.firstOf[c];
                // Components outside the row's mask belong to another row of the same register and
                // must not count for this one.
                if (s == nullptr || !(e.mask & (1u << c))) continue;
                declared = std::uint8_t(declared | (1u << c));
                // The components may come from different declarations; the note points at the
                // earliest.
                if (first == nullptr || s->position < first->position) first = s;
            }
        }
        // If the row uses .xyz (7) and .xy (3) is declared, 4 is left and the row is told.
        // Declaring more than is used is no disagreement here.
        if ((used & ~declared) == 0) continue;
        // "o1"; a register of an array of vertices or control points by
        // its number.
        const std::string reg = type == operandInputControlPoint || (type == operandInput && header_.programType == programGeometry)
                                    ? "register " + std::to_string(e.registerIndex)
                                    : std::string(registerPrefix(type)) + std::to_string(e.registerIndex);
        HeaderFinding f;
        f.atHeader = lineOf(row.line);
        f.message = "the " + name + " signature's row for " + reg + " (" + std::string(e.name) + " " +
                    std::to_string(e.semanticIndex) + ") " + (output ? "writes ." : "reads .") + maskLetters(used) + ", but ";
        if (first != nullptr) {
            f.message += "the program declares only ." + maskLetters(declared);
            f.note = "the declaration of " + reg;
            f.notePosition = first->position;
            f.notePiece = first->piece;
        } else {
            f.message += "the program (line " + std::to_string(header_.modelLine) + ") does not declare " + reg + "." +
                         maskLetters(used);
            f.note = "the program, which does not declare " + reg + "." + maskLetters(used);
            f.notePlace = lineOf(header_.modelLine);
            // Set when none of this row's components is declared, even if another row of the same
            // register has its declaration.
            f.undeclaredRow = true;
            f.rowType = type;
            f.rowRegister = e.registerIndex;
        }
        out.push_back(std::move(f));
    }
}

void HeaderDeclarations::checkBindings(std::vector<HeaderFinding>& out) const {
    // Shader model 5.1: each range by register type and range ID (the
    // first row of one). Before it: the rows of each register type by
    // their first register, with the end of the furthest-reaching row so
    // far, so that whether some row holds a register is one search.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> ranges;
    struct Reach {
        std::uint32_t first;
        std::uint64_t end;  // past the last register of any row so far
    };
    std::map<std::uint32_t, std::vector<Reach>> reaches;
    std::vector<std::size_t> order(header_.bindings.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Sorts indices, so that a row's place in header_.bindings still leads to its entry in
    // bindingLines. Rows with equal bind points keep their table order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return header_.bindings[a].bindPoint < header_.bindings[b].bindPoint;
    });
    for (const std::size_t k : order) {
        const RdefBinding& row = header_.bindings[k];
        const std::uint32_t type = bindingRegisterType(row.kind);
        // emplace leaves an existing entry alone: of rows with the same type and range ID, the one
        // with the lowest bind point stays, and on a tie the one earlier in the table.
        ranges.emplace(std::pair{type, row.rangeId}, k);
        // A count of 0 means no upper end, given here as the largest 64-bit value. Other ends are
        // summed in 64 bits, so a row at the last 32-bit register does not wrap to 0.
        const std::uint64_t end = row.bindCount == 0 ? ~std::uint64_t(0) : std::uint64_t(row.bindPoint) + row.bindCount;
        std::vector<Reach>& reach = reaches[type];
        // Rows at 0 with count 8 and at 2 with count 1 give ends 8 and 8. Register 5 is then found
        // through the second entry; with that row's own end, 3, it would be missed.
        reach.push_back({row.bindPoint, reach.empty() ? end : std::max(reach.back().end, end)});
    }
    for (const Bound& b : bound_) {
        if (!b.ranged) {
            const auto found = reaches.find(b.type);
            if (found != reaches.end()) {
                const std::vector<Reach>& reach = found->second;
                // Finds the first entry that starts past the register. The entry before it has the
                // furthest end of all rows starting at or below the register, so that single
                // comparison decides; if there is no entry before it, no row can hold the
                // register.
                const auto after = std::upper_bound(reach.begin(), reach.end(), b.first,
                                                    [](std::uint32_t slot, const Reach& r) { return slot < r.first; });
                if (after != reach.begin() && (after - 1)->end > b.first) continue;
            }
        } else if (const auto found = ranges.find({b.type, b.id}); found != ranges.end()) {
            const RdefBinding& row = header_.bindings[found->second];
            // An unbounded range becomes count 0, the way a binding row gives it; otherwise both
            // ends count, so registers 2 to 5 make 4.
            const std::uint32_t count = b.last == unboundedRangeEnd ? 0 : b.last - b.first + 1;
            // A range must match its row exactly in start, count and space; lying within the
            // binding is enough only for the unranged form above.
            if (row.bindPoint == b.first && row.bindCount == count && row.space == b.space) continue;
            const HeaderPlace at = lineOf(header_.bindingLines[found->second]);
            out.push_back(atDeclaration(b.position, b.piece,
                                        b.piece + " is declared as " + registersOf(b.type, b.first, count, b.space) +
                                            ", but its binding (line " + std::to_string(at.line) + ") is " +
                                            registersOf(b.type, row.bindPoint, row.bindCount, row.space),
                                        at, "the binding of " + b.piece));
            // Keeps a range whose binding differs from also being told as having none.
            continue;
        }
        // Reached by a single register that no row of its type holds, and by a range whose ID has
        // no row of its type.
        out.push_back(atDeclaration(b.position, b.piece,
                                    b.piece + " is declared, but the listing's resource bindings (line " +
                                        std::to_string(header_.bindingsFirstLine) + ") name no " +
                                        (b.ranged ? "range " : "binding at ") + b.piece,
                                    lineOf(header_.bindingsFirstLine), "the resource bindings"));
    }
}

// Findings come table by table, with the bindings last, so a caller that wants program order has
// to sort them.
std::vector<HeaderFinding> HeaderDeclarations::findings(bool everyDeclarationKnown) const {
    std::vector<HeaderFinding> out;
    for (SignatureRole role : {SignatureRole::patch, SignatureRole::input, SignatureRole::output})
        checkSignature(role, everyDeclarationKnown, out);
    if (bindingsReadable_) checkBindings(out);
    return out;
}

}  // namespace tpfasm
