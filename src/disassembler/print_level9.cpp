#include "disassembler/print_level9.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "disassembler/header_text.h"
#include "format/sm2_fields.h"

namespace tpfasm::header {

using disasm::TextOut;

namespace {

using namespace format;

void appendVersion(std::uint32_t version, TextOut& out) {
    out.append(sm2KindOf(version) == sm2PixelKind ? "ps_" : "vs_");
    appendDecimal(out, sm2MajorOf(version));
    out.push_back('_');
    // Minor version 1 is the extended profile of its major version.
    const std::uint32_t minor = sm2MinorOf(version);
    if (minor == 1) out.push_back('x');
    else appendDecimal(out, minor);
}

void appendRegister(const Level9Program& program, std::uint32_t type, std::uint32_t number, TextOut& out) {
    // A name for this exact type and number wins over the general row for the type, so this lookup
    // must come first. A type in neither table prints as "?" and its number.
    if (const Sm2NamedRegister* named = findSm2NamedRegister(type, number)) {
        out.append(named->name);
        return;
    }
    const Sm2RegisterRow* row = findSm2Register(type);
    if (row == nullptr) {
        out.append("?");
        appendDecimal(out, number);
        return;
    }
    // The same register type can be called differently in pixel and vertex programs, so the
    // program's kind picks the name.
    out.append(isPixelProgram(program) ? row->pixelName : row->name);
    if (row->numbered) appendDecimal(out, number);
}

void appendMask(std::uint32_t mask, TextOut& out) {
    // A full mask is the default and is left out; 0x5 writes components 0 and 2.
    if (mask == 0xF) return;
    out.push_back('.');
    for (int j = 0; j < 4; ++j) {
        if (mask & (1u << j)) out.push_back(sm2Components[j]);
    }
}

// All four selectors, or one when they are all the same.
void appendSwizzle(std::uint32_t swizzle, TextOut& out) {
    if (swizzle == sm2IdentitySwizzle) return;
    out.push_back('.');
    const std::uint32_t first = swizzle & 3;
    // Multiplying by 0x55 copies the 2-bit selector into all four fields: selector 2 gives 0xAA.
    // Any other mixture prints four letters, even if some repeat.
    if (swizzle == first * 0x55) {
        out.push_back(sm2Components[first]);
        return;
    }
    for (int j = 0; j < 4; ++j) out.push_back(sm2Components[(swizzle >> (2 * j)) & 3]);
}

void appendRelative(const Level9Program& program, const Level9Operand& op, TextOut& out) {
    if (!op.relative) return;
    out.push_back('[');
    appendRegister(program, op.relativeType, op.relativeNumber, out);
    // The loop counter is used whole, so no component is named for it.
    if (op.relativeType != sm2LoopCounter) {
        out.push_back('.');
        out.push_back(sm2Components[op.relativeComponent]);
    }
    out.push_back(']');
}

void appendDestination(const Level9Program& program, const Level9Operand& op, TextOut& out) {
    appendRegister(program, op.type, op.number, out);
    appendRelative(program, op, out);
    // The select field is a write mask in a destination but a swizzle in a source, so the two
    // printers are not interchangeable.
    appendMask(op.select, out);
}

void appendSource(const Level9Program& program, const Level9Operand& op, TextOut& out) {
    const Sm2SourceModifier* modifier = findSm2SourceModifier(op.modifier);
    if (modifier) out.append(modifier->prefix);
    appendRegister(program, op.type, op.number, out);
    appendRelative(program, op, out);
    // The suffix closes the modifier around the register and its relative index, and the swizzle
    // stays outside it.
    if (modifier) out.append(modifier->suffix);
    appendSwizzle(op.select, out);
}

// The result modifiers of the destination, as suffixes of the name.
void appendResultModifiers(const Level9Operand& destination, TextOut& out) {
    // The shift word comes before the flag suffixes, which are independent bits and may all
    // appear, in this order.
    out.append(sm2WordOf(sm2Shifts(), destination.shift));
    if (destination.modifier & sm2Saturate) out.append("_sat");
    if (destination.modifier & sm2PartialPrecision) out.append("_pp");
    if (destination.modifier & sm2Centroid) out.append("_centroid");
}

// dcl_texcoord1, dcl_2d; pixel shaders before model 3 declare their
// inputs without a usage.
void appendDeclarationName(const Level9Program& program, const Level9Instruction& ins, TextOut& out) {
    out.append("dcl");
    // A declaration must have its register as operand 0, since the kind of that register decides
    // what follows dcl.
    const Level9Operand& destination = ins.operands[0];
    if (destination.type == sm2Sampler) {
        out.push_back('_');
        out.append(sm2WordOf(sm2TextureTypes(), sm2TextureTypeOf(ins.usageToken)));
    } else if (!isPixelProgram(program) || sm2MajorOf(program.version) >= 3) {
        out.push_back('_');
        out.append(sm2WordOf(sm2Usages(), sm2UsageOf(ins.usageToken)));
        if (const std::uint32_t index = sm2UsageIndexOf(ins.usageToken); index != 0) appendDecimal(out, index);
    }
}

void appendName(const Level9Program& program, const Level9Instruction& ins, TextOut& out) {
    if (ins.row->form == Sm2Form::declaration) {
        appendDeclarationName(program, ins, out);
    } else {
        out.append(ins.row->name);
        // The meaning of controls depends on the opcode: a projection or bias letter for texture
        // loads, a comparison word for the three opcodes below. Other opcodes ignore it here.
        if (ins.row->opcode == sm2Tex) {
            if (ins.controls == sm2TexldProject) out.push_back('p');
            else if (ins.controls == sm2TexldBias) out.push_back('b');
        } else if (ins.row->opcode == sm2Ifc || ins.row->opcode == sm2Breakc || ins.row->opcode == sm2Setp) {
            out.append(sm2WordOf(sm2Comparisons(), ins.controls));
        }
    }
    // This runs for declarations too, so a modifier such as _centroid follows the usage and its
    // index.
    if (ins.hasDestination) appendResultModifiers(ins.operands[0], out);
}

// Floats as the shortest text of nine significant digits, with the
// platform's three-digit exponent (9.99999975e-005).
void appendDefinitionFloat(std::uint32_t bits, TextOut& out) {
    float value = 0;
    std::memcpy(&value, &bits, 4);
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%.9g", double(value));
    std::string_view written(text, n > 0 ? std::size_t(n) : 0);
    const std::size_t e = written.find('e');
    // Text without an exponent, or with three exponent digits already, is kept. In "1e-05" four
    // characters remain from the 'e', so one zero is inserted and the result is "1e-005".
    if (e == std::string_view::npos || written.size() - e >= 5) {
        out.append(written);
        return;
    }
    out.append(written.substr(0, e + 2));  // mantissa, 'e', sign
    out.append(5 - (written.size() - e), '0');
    out.append(written.substr(e + 2));
}

void appendValues(const Level9Instruction& ins, TextOut& out) {
    for (std::uint8_t k = 0; k < ins.valueCount; ++k) {
        out.append(", ");
        const std::uint32_t v = ins.values[k];
        switch (ins.row->opcode) {
            case sm2Defb: out.append(v != 0 ? "true" : "false"); break;
            case sm2Defi: {
                const std::int32_t i = std::int32_t(v);
                if (i < 0) out.push_back('-');
                // The value is widened to 64 bits before it is negated, so that -2147483648 yields
                // its magnitude without signed overflow.
                appendDecimal(out, i < 0 ? 0ull - std::uint64_t(std::int64_t(i)) : std::uint64_t(i));
                break;
            }
            default: appendDefinitionFloat(v, out);
        }
    }
}

void appendOperands(const Level9Program& program, const Level9Instruction& ins, TextOut& out) {
    const char* separator = " ";
    for (std::uint8_t k = 0; k < ins.operandCount; ++k) {
        // The predicate sits right after the destination, or first when there is none. The
        // separator is left alone here, so the first operand really printed still gets the blank.
        // The index must match the one in appendLevel9Instruction.
        if (ins.predicated && k == (ins.hasDestination ? 1 : 0)) continue;  // printed before the name
        out.append(separator);
        separator = ", ";
        if (k == 0 && ins.hasDestination) appendDestination(program, ins.operands[k], out);
        else appendSource(program, ins.operands[k], out);
    }
    appendValues(ins, out);
}

// A `#line` marker before an instruction: the source line, and the file's
// name when it is not the one the last marker named (empty otherwise).
struct LineMarker {
    std::uint16_t line = 0;
    std::string_view file;
};

// The line number changes the listing shows: another file, or a line more
// than two away from the previous instruction's.
class LineMarkers {
public:
    // Only a reference is kept, so the debug data must outlive this object.
    explicit LineMarkers(const Level9Debug& debug) : debug_(debug) {}

    // The marker before `instruction` (given in listing order), if any.
    std::optional<LineMarker> before(std::size_t instruction) {
        if (instruction >= debug_.lines.size()) return std::nullopt;
        const Level9SourceLine at = debug_.lines[instruction];
        if (at.file == Level9SourceLine::noFile || at.file >= debug_.files.size()) return std::nullopt;
        const bool moved = !seen_ || at.file != previous_.file || at.line > previous_.line + 2 ||
                           at.line + 2 < previous_.line;
        previous_ = at;
        seen_ = true;
        if (!moved) return std::nullopt;
        LineMarker marker{at.line, {}};
        if (!printedFile_ || at.file != printedFileIndex_) {
            marker.file = debug_.files[at.file];
            printedFile_ = true;
            printedFileIndex_ = at.file;
        }
        return marker;
    }

    static void append(const LineMarker& marker, TextOut& out) {
        out.append("\n#line ");
        appendDecimal(out, marker.line);
        if (!marker.file.empty()) {
            out.append(" \"");
            out.append(marker.file);
            out.push_back('"');
        }
        out.push_back('\n');
    }

    // Room for the marker: its fixed text, five digits and the file's name.
    static std::uint64_t weight(const LineMarker& marker) { return 16 + marker.file.size(); }

private:
    const Level9Debug& debug_;
    Level9SourceLine previous_;
    bool seen_ = false;
    bool printedFile_ = false;
    std::uint16_t printedFileIndex_ = 0;
};

// The indentation of each instruction's line: four blanks, and two more
// for each rep, loop or if block open around it.
class Indentation {
public:
    // The blanks before `ins`, the next instruction in listing order.
    std::size_t next(const Level9Instruction& ins) {
        if (opened_) ++depth_;
        const Sm2Block block = ins.row->block;
        if ((block == Sm2Block::closes || block == Sm2Block::middle) && depth_ > 0) --depth_;
        opened_ = block == Sm2Block::opens || block == Sm2Block::middle;
        return 4 + 2 * depth_;
    }

private:
    std::size_t depth_ = 0;
    bool opened_ = false;
};

void appendVariable(const Level9Debug& debug, const Level9VariableNote& note, TextOut& out) {
    if (note.variable >= debug.variables.size()) return;
    const Level9Variable& v = debug.variables[note.variable];
    // The entry point's own parameters go without their function's name.
    if (!v.scoped || v.scope != debug.entry) {
        out.append(v.scope);
        out.append("::");
    }
    out.append(v.name);
    // The separator also records whether a component was written. If it is still '<' after the
    // loop, the bracket has yet to be opened, and the result is "<>"; components 0 and 1 give
    // "<0,1>".
    char separator = '<';
    for (std::uint16_t c : note.components) {
        if (c == Level9VariableNote::noComponent) continue;
        out.push_back(separator);
        appendDecimal(out, c);
        separator = ',';
    }
    if (separator == '<') out.push_back('<');
    out.push_back('>');
}

// The order the listing shows the instructions in: each run of
// declarations by register (inputs before samplers, each by number), the
// rest as they stand. The compiler writes them so in the corpus's 409
// listings; a program whose tokens declare them in another order is still
// listed by register.
std::vector<std::size_t> listingOrder(const Level9Program& program) {
    const auto& instructions = program.instructions;
    std::vector<std::size_t> order(instructions.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    const auto isDeclaration = [&](std::size_t k) { return instructions[k].row->form == Sm2Form::declaration; };
    for (std::size_t first = 0; first < order.size();) {
        std::size_t end = first;
        while (end < order.size() && isDeclaration(end)) ++end;
        std::stable_sort(order.begin() + std::ptrdiff_t(first), order.begin() + std::ptrdiff_t(end),
                         [&](std::size_t a, std::size_t b) {
                             const Level9Operand& x = instructions[a].operands[0];
                             const Level9Operand& y = instructions[b].operands[0];
                             return x.type != y.type ? x.type < y.type : x.number < y.number;
                         });
        first = end == first ? end + 1 : end;
    }
    return order;
}

}  // namespace

void appendLevel9Instruction(const Level9Program& program, const Level9Instruction& ins, TextOut& out) {
    if (ins.coissued) out.push_back('+');
    if (ins.predicated) {
        out.push_back('(');
        appendSource(program, ins.operands[ins.hasDestination ? 1 : 0], out);
        out.append(") ");
    }
    appendName(program, ins, out);
    appendOperands(program, ins, out);
}

void printLevel9Program(const Level9Program& program, const Level9Debug* debug, TextOut& out) {
    if (program.version == 0) return;  // nothing decoded
    out.append("    ");
    appendVersion(program.version, out);
    out.push_back('\n');
    Indentation indentation;
    std::optional<LineMarkers> markers;
    // Where each instruction's notes start, read in program order (a
    // declaration may be listed out of it).
    std::vector<std::size_t> notes;
    if (debug) {
        markers.emplace(*debug);
        std::size_t note = 0;
        for (std::size_t k = 0; k < program.instructions.size(); ++k) {
            while (note < debug->notes.size() && debug->notes[note].instruction < k) ++note;
            notes.push_back(note);
        }
    }
    for (const std::size_t k : listingOrder(program)) {
        const Level9Instruction& ins = program.instructions[k];
        if (markers) {
            if (const auto marker = markers->before(k)) LineMarkers::append(*marker, out);
        }
        out.appendBlanks(indentation.next(ins));
        appendLevel9Instruction(program, ins, out);
        if (debug) {
            const char* separator = "  // ";
            for (std::size_t note = notes[k]; note < debug->notes.size() && debug->notes[note].instruction == k;
                 ++note) {
                out.append(separator);
                appendVariable(*debug, debug->notes[note], out);
                separator = ", ";
            }
        }
        out.push_back('\n');
    }
}

std::uint64_t level9ProgramWeight(const Level9Program& program, const Level9Debug* debug) {
    if (program.version == 0) return 0;
    std::uint64_t total = 16;  // the version line
    const auto add = [&](std::uint64_t bytes) { total = bytes > UINT64_MAX - total ? UINT64_MAX : total + bytes; };
    Indentation indentation;
    std::optional<LineMarkers> markers;
    if (debug) markers.emplace(*debug);
    for (const std::size_t k : listingOrder(program)) {
        const Level9Instruction& ins = program.instructions[k];
        if (markers) {
            if (const auto marker = markers->before(k)) add(LineMarkers::weight(*marker));
        }
        // An instruction's own text: its name with every suffix, each
        // operand with modifiers, relative address and selection, each
        // value of a definition.
        add(indentation.next(ins) + 64 + 64 * std::uint64_t(ins.operandCount) + 24 * std::uint64_t(ins.valueCount));
    }
    if (debug) {
        // Each note is printed once, with its variable's names.
        for (const Level9VariableNote& note : debug->notes) {
            add(40);
            if (note.variable < debug->variables.size())
                add(debug->variables[note.variable].scope.size() + debug->variables[note.variable].name.size());
        }
    }
    return total;
}

}  // namespace tpfasm::header
