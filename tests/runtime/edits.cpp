/*
 * Edits a shader listing line by line and predicts, per output component, what the edited shader
 * returns compared with the unedited one. Each listing is split into lines and parsed into a
 * parallel list with one entry per line, so an index found in the parsed list is also the place to
 * edit in the text. The pixel edits start from the written masks and float flags in Outputs, look
 * for a line whose effect can be predicted, and give up with nullopt when there is none. The
 * compute edit needs no such table, since it finds a suitable view from the operands alone.
 */
#include "edits.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <set>

#include "shader_text.h"

namespace tpfasm::runtime {

namespace {

// One entry per listing line, at the same index, with lines that are not instructions kept too.
// The edits rely on this to write back into the text by index.
struct Line {
    ListingLine parsed;
    bool instruction = false;
    bool plain = false;  // at the top level of the main program, before any return
};

// Walks the listing once, carrying the nesting depth and two flags that change only once: main
// goes false at the first label, returned goes true at the first return. No line after either of
// these is plain.
std::vector<Line> readProgram(const std::vector<std::string>& lines) {
    std::vector<Line> out;
    int depth = 0;
    bool main = true, returned = false;
    // A level-9 program, listed indented above the shader-model line, is
    // not the program.
    bool modelSeen = false;
    for (const std::string& raw : lines) {
        Line l{readListingLine(raw)};
        // The shader-model line is recognised by its form: not indented, no operands, and an
        // underscore as third character, as in ps_5_0. Until it is seen no line counts as an
        // instruction.
        if (!modelSeen && !raw.empty() && raw[0] != ' ' && !l.parsed.name.empty() && l.parsed.operands.empty() &&
            l.parsed.name.size() > 3 && l.parsed.name[2] == '_') {
            modelSeen = true;
        }
        l.instruction = modelSeen && isInstruction(l.parsed);
        if (l.instruction) {
            const std::string& name = l.parsed.name;
            if (name == "label") main = false;
            const int step = nestingStep(name);
            // A closing step is applied before the line is judged and an opening one after it, so
            // both ends of a block are judged at the depth outside it, and the lines between them
            // at the depth inside.
            if (step < 0) depth += step;
            l.plain = main && depth == 0 && !returned;
            if (step > 0) depth += step;
            // Set after plain is decided, so the return itself can still be plain. A return inside
            // a branch counts as well, because the lines after it may then not run.
            if (name == "ret" || name.rfind("retc", 0) == 0) returned = true;
        }
        out.push_back(std::move(l));
    }
    return out;
}

// The register number in reg has meaning only when this returns true.
bool outputOperand(const std::string& operand, std::uint32_t& reg) {
    std::string type;
    return operandRegister(operand, type, reg) && type == "o";
}

// Bit 0 is x and bit 3 is w, so a mask of 5 gives "xz".
std::string maskText(std::uint32_t mask) {
    std::string s;
    for (int c = 0; c < 4; ++c) {
        if (mask & (1u << c)) s += "xyzw"[c];
    }
    return s;
}

std::uint32_t floatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The original's effects: every written component the same, the rest unknown.
OutputEffects unchanged(const Outputs& outputs) {
    OutputEffects effects;
    for (const auto& [reg, mask] : outputs.written) {
        auto& e = effects[reg];
        for (int c = 0; c < 4; ++c) e[c].kind = (mask & (1u << c)) ? Effect::same : Effect::unknown;
    }
    return effects;
}

// Another line writes one of these components of the register.
bool otherWriter(const std::vector<Line>& program, std::size_t except, std::uint32_t reg, std::uint32_t mask) {
    // A second writer, even one inside a branch or a subroutine, could replace the edited value
    // and make the predicted effect false. Writers of other components of the same register do no
    // harm, so only overlapping masks count.
    for (std::size_t i = 0; i < program.size(); ++i) {
        if (i == except || !program[i].instruction) continue;
        for (const std::string& op : program[i].parsed.operands) {
            std::uint32_t r;
            if (outputOperand(op, r) && r == reg && (operandMask(op) & mask)) return true;
        }
    }
    return false;
}

// A plain line (top level, before any return) whose destination is a
// float output: what it writes is what the shader returns.
bool setsFloatOutput(const Line& l, const Outputs& outputs, std::uint32_t& reg) {
    if (!l.plain || l.parsed.operands.empty() || !outputOperand(l.parsed.operands[0], reg)) return false;
    const auto found = outputs.isFloat.find(reg);
    return found != outputs.isFloat.end() && found->second;
}

// The values of a literal operand "l(a, b, c, d)".
std::vector<std::string> literalValues(const std::string& operand) {
    // Stays empty for an operand that is not a literal, which callers use as the test. The text
    // between the brackets is parsed as the operands of a made-up instruction named l, so the
    // values are split just as operands are.
    std::vector<std::string> values;
    if (operand.rfind("l(", 0) != 0 || operand.back() != ')') return values;
    const ListingLine inner = readListingLine("l " + operand.substr(2, operand.size() - 3));
    return inner.operands;
}

std::string literalText(const std::vector<std::string>& values) {
    std::string s = "l(";
    for (std::size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + values[i];
    return s + ")";
}

// Sends each float output to a temporary of its own, then multiplies it into the real output
// before each return. Integer outputs keep their direct writes and stay the same.
std::optional<Edit> halveOutputs(std::vector<std::string> lines, const std::vector<Line>& program,
                                 const Outputs& outputs) {
    std::uint32_t temps = 0;
    std::size_t tempsLine = lines.size(), firstInstruction = lines.size();
    for (std::size_t i = 0; i < program.size(); ++i) {
        const ListingLine& l = program[i].parsed;
        if (l.name == "dcl_temps" && !l.operands.empty()) {
            temps = std::uint32_t(std::strtoul(l.operands[0].c_str(), nullptr, 10));
            tempsLine = i;
        }
        if (program[i].instruction && firstInstruction == lines.size()) firstInstruction = i;
        for (const std::string& op : l.operands) {
            // An output indexed at run time cannot be mapped to one temporary, so the whole edit
            // is given up.
            if (program[i].instruction && op.rfind("o[", 0) == 0) return std::nullopt;  // indexed outputs
        }
    }
    std::map<std::uint32_t, std::uint32_t> tempOf;
    for (const auto& [reg, mask] : outputs.written) {
        // New temporaries are numbered after the declared ones. With dcl_temps 3 and float outputs
        // 0 and 2, o0 becomes r3 and o2 becomes r4. The size is read before the new entry is
        // inserted, as C++17 orders an assignment.
        if (outputs.isFloat.count(reg) && outputs.isFloat.at(reg)) tempOf[reg] = temps + std::uint32_t(tempOf.size());
    }
    if (tempOf.empty() || firstInstruction == lines.size()) return std::nullopt;
    Edit edit;
        edit.kind = "halved outputs";
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = program[i];
        if (i == tempsLine) {
            out.push_back("dcl_temps " + std::to_string(temps + tempOf.size()));
            continue;
        }
        // A shader without temporaries has no declaration to enlarge, so one is added ahead of the
        // first instruction.
        if (i == firstInstruction && tempsLine == lines.size()) out.push_back("dcl_temps " + std::to_string(tempOf.size()));
        if (!l.instruction) {
            out.push_back(lines[i]);
            continue;
        }
        // Conditional returns get the multiplications too. If such a return is not taken, nothing
        // is lost: the temporaries still hold the full values, and the next return multiplies them
        // again rather than halving the outputs twice.
        if (l.parsed.name == "ret" || l.parsed.name.rfind("retc", 0) == 0) {
            for (const auto& [reg, temp] : tempOf) {
                const std::string add = "mul o" + std::to_string(reg) + "." + maskText(outputs.written.at(reg)) +
                                        ", r" + std::to_string(temp) + ".xyzw, l(0.500000, 0.500000, 0.500000, 0.500000)";
                if (edit.line.empty()) edit.line = add;
                out.push_back(add);
            }
            out.push_back(lines[i]);
            continue;
        }
        ListingLine rewritten = l.parsed;
        bool changed = false;
        for (std::string& op : rewritten.operands) {
            std::uint32_t reg;
            // Only the register is renamed here, and tempOf holds float outputs alone, so operands
            // naming integer outputs pass through.
            if (outputOperand(op, reg) && tempOf.count(reg)) {
                op = renameRegister(op, "r", tempOf[reg]);
                changed = true;
            }
        }
        out.push_back(changed ? writeListingLine(rewritten) : lines[i]);
    }
    edit.text = joinLines(out);
    edit.outputs = unchanged(outputs);
    // Components never written stay unknown, since half of an undefined value is undefined too.
    for (const auto& [reg, temp] : tempOf) {
        for (Effect& e : edit.outputs[reg]) {
            if (e.kind == Effect::same) e.kind = Effect::halved;
        }
    }
    return edit;
}

// Takes the first mov that fits and stops there. The literal must hold one value or four, and no
// other instruction may write the same components, or the new constant might not be what the
// shader returns.
std::optional<Edit> changeLiteral(std::vector<std::string> lines, const std::vector<Line>& program,
                                  const Outputs& outputs) {
    // These values and the 0.3125 below are exact in binary and lie between 0 and 1, so neither
    // the decimal text nor a clamp to that range alters them.
    static const float fresh[4] = {0.375f, 0.625f, 0.125f, 0.875f};
    for (std::size_t i = 0; i < program.size(); ++i) {
        const Line& l = program[i];
        std::uint32_t reg;
        if (baseName(l.parsed.name) != "mov" || l.parsed.operands.size() != 2 || !setsFloatOutput(l, outputs, reg)) continue;
        std::vector<std::string> values = literalValues(l.parsed.operands[1]);
        const std::uint32_t mask = operandMask(l.parsed.operands[0]);
        if ((values.size() != 1 && values.size() != 4) || otherWriter(program, i, reg, mask)) continue;
        Edit edit;
        edit.kind = "changed literal";
        edit.outputs = unchanged(outputs);
        for (int c = 0; c < 4; ++c) {
            if (!(mask & (1u << c))) continue;
            const int at = values.size() == 1 ? 0 : c;
            float value = fresh[values.size() == 1 ? std::countr_zero(mask) : unsigned(c)];
            if (values[at] == floatText(value)) value = 0.3125f;
            values[at] = floatText(value);
        }
        // The expected bits are read back from the final text instead of from the table, so they
        // match the literal that is written. With four values and mask xz, x expects 0.375 and z
        // expects 0.125, unless one already had that value.
        for (int c = 0; c < 4; ++c) {
            if (mask & (1u << c)) {
                const float v = float(std::strtod(values[values.size() == 1 ? 0 : c].c_str(), nullptr));
                edit.outputs[reg][c] = {Effect::constant, floatBits(v), 0};
            }
        }
        ListingLine changed = l.parsed;
        changed.operands[1] = literalText(values);
        lines[i] = writeListingLine(changed);
        edit.line = lines[i];
        edit.text = joinLines(lines);
        return edit;
    }
    return std::nullopt;
}

// Instructions whose every result component comes from the same component
// of each source.
bool componentWise(std::string_view name) {
    // The swap takes operand 0 as the sole destination and the rest as sources. Instructions with
    // two destinations, such as imul, udiv and sincos, must therefore stay out, as must dot
    // products, which mix components.
    static const std::set<std::string_view> names{
        "mov", "add", "mul", "mad", "min", "max", "movc", "and", "or", "xor", "not", "frc", "round_ne",
        "round_ni", "round_pi", "round_z", "exp", "log", "sqrt", "rsq", "rcp", "div", "itof", "utof", "ftoi",
        "ftou", "iadd", "imad", "ineg", "imin", "imax", "umin", "umax", "ishl", "ishr", "ushr", "lt", "ge",
        "eq", "ne", "ilt", "ige", "ieq", "ine", "ult", "uge"};
    return names.count(name) != 0;
}

// Swaps components p and q of a source operand; false when its form is
// not one the swap knows (a selection of one component, a precision).
bool swapSource(std::string& operand, int p, int q) {
    // A single-value literal feeds every component alike, so swapping leaves it as it is and still
    // succeeds. With four values, positions p and q change places.
    std::vector<std::string> values = literalValues(operand);
    if (!values.empty()) {
        if (values.size() == 4) std::swap(values[p], values[q]);
        else if (values.size() != 1) return false;
        operand = literalText(values);
        return true;
    }
    if (operand.find('{') != std::string::npos) return false;
    // A closing bar of an absolute value is stepped over, so the four letters before it can be
    // checked. With p 0 and q 1, "|r1.xyzw|" becomes "|r1.yxzw|".
    std::size_t end = operand.size();
    if (end && operand[end - 1] == '|') --end;
    if (end < 5 || operand[end - 5] != '.') return false;
    for (std::size_t k = end - 4; k < end; ++k) {
        if (std::strchr("xyzw", operand[k]) == nullptr) return false;
    }
    std::swap(operand[end - 4 + std::size_t(p)], operand[end - 4 + std::size_t(q)]);
    return true;
}

// Swapping the same two positions in every source of a component-wise instruction swaps the two
// results, which is why each can be predicted from the other's old value.
std::optional<Edit> swapSwizzle(std::vector<std::string> lines, const std::vector<Line>& program,
                                const Outputs& outputs) {
    for (std::size_t i = 0; i < program.size(); ++i) {
        const Line& l = program[i];
        std::uint32_t reg;
        if (!componentWise(baseName(l.parsed.name)) || l.parsed.operands.size() < 2 || !setsFloatOutput(l, outputs, reg)) continue;
        const std::uint32_t mask = operandMask(l.parsed.operands[0]);
        if (std::popcount(mask) < 2 || otherWriter(program, i, reg, mask)) continue;
        const int p = std::countr_zero(mask);
        // The second lowest written component: mask xzw is 13, so p is 0 and q is 2.
        const int q = std::countr_zero(mask & ~(1u << p));
        ListingLine changed = l.parsed;
        bool known = true;
        for (std::size_t k = 1; k < changed.operands.size() && known; ++k) known = swapSource(changed.operands[k], p, q);
        // Sources that read the same at both positions, such as r1.xxxx, come out unaltered. If
        // all do, the edit would change nothing, so the search goes on.
        if (!known || changed.operands == l.parsed.operands) continue;
        Edit edit;
        edit.kind = "swapped swizzle";
        edit.outputs = unchanged(outputs);
        edit.outputs[reg][p] = {Effect::component, 0, q};
        edit.outputs[reg][q] = {Effect::component, 0, p};
        lines[i] = writeListingLine(changed);
        edit.line = lines[i];
        edit.text = joinLines(lines);
        return edit;
    }
    return std::nullopt;
}

bool isStore(std::string_view name) {
    return name.rfind("store_uav_typed", 0) == 0 || name.rfind("store_raw", 0) == 0 ||
           name.rfind("store_structured", 0) == 0;
}

}  // namespace

// Joins the masks of all writes to a register, including those in branches, so a component counts
// as written even if some paths skip it.
Outputs writtenOutputs(const std::string& text, const std::map<std::uint32_t, bool>& isFloat) {
    Outputs out;
    out.isFloat = isFloat;
    for (const Line& l : readProgram(textLines(text))) {
        if (!l.instruction) continue;
        for (const std::string& op : l.parsed.operands) {
            std::uint32_t reg;
            if (outputOperand(op, reg)) out.written[reg] |= operandMask(op);
        }
    }
    return out;
}

std::vector<Edit> pixelEdits(const std::string& text, const Outputs& outputs) {
    const std::vector<std::string> lines = textLines(text);
    const std::vector<Line> program = readProgram(lines);
    std::vector<Edit> edits;
    using Make = std::optional<Edit> (*)(std::vector<std::string>, const std::vector<Line>&, const Outputs&);
    // Each maker receives its own copy of the lines, so the edits do not build on one another.
    for (Make make : {Make(halveOutputs), Make(changeLiteral), Make(swapSwizzle)}) {
        if (auto edit = make(lines, program, outputs)) edits.push_back(std::move(*edit));
    }
    return edits;
}

std::optional<Edit> computeEdit(const std::string& text) {
    std::vector<std::string> lines = textLines(text);
    const std::vector<Line> program = readProgram(lines);
    // Views that only stores name: what they hold afterwards does not
    // depend on what was stored.
    std::map<std::uint32_t, bool> onlyStored;
    for (const Line& l : program) {
        if (!l.instruction) continue;
        for (std::size_t k = 0; k < l.parsed.operands.size(); ++k) {
            std::string type;
            std::uint32_t n;
            if (!operandRegister(l.parsed.operands[k], type, n) || type != "u") continue;
            const bool stored = isStore(l.parsed.name) && k == 0;
            // The first use of a view starts from true, and one use other than as a store's
            // destination makes it false for good.
            onlyStored[n] = (onlyStored.count(n) ? onlyStored[n] : true) && stored;
        }
    }
    // Views are tried in ascending slot order and the first that qualifies is used: if u0 is also
    // read and u1 only stored to, u1 is edited.
    for (const auto& [uav, only] : onlyStored) {
        if (!only) continue;
        Edit edit;
        edit.kind = "changed store";
        edit.uav = uav;
        edit.storedBits = floatBits(0.25f);
        for (std::size_t i = 0; i < program.size(); ++i) {
            std::string type;
            std::uint32_t n;
            const ListingLine& l = program[i].parsed;
            if (!program[i].instruction || !isStore(l.name) || !operandRegister(l.operands[0], type, n) || type != "u" ||
                n != uav) {
                continue;
            }
            ListingLine changed = l;
            // The stored value is a store's last operand, after the address. All stores to the
            // view are changed, so whichever of them wrote a word, the same bits are expected
            // there.
            changed.operands.back() = "l(0.250000, 0.250000, 0.250000, 0.250000)";
            lines[i] = writeListingLine(changed);
            if (edit.line.empty()) edit.line = lines[i];
        }
        edit.text = joinLines(lines);
        return edit;
    }
    return std::nullopt;
}

}  // namespace tpfasm::runtime
