/*
 * Reads two sections of a listing's comment header, the buffer definitions and the resource
 * binding table, into the records of a ListingHeader. For the buffers, a line cursor is handed to
 * a BufferReader, which calls itself for nested structs and leaves the cursor on the closing line.
 * The binding table is read row by row. Text that does not fit adds a note with its line and
 * column, and reading mostly goes on with the next line. The buffers have to be read before the
 * bindings, because a structured binding takes its element size from the buffer of the same name.
 */
#include "assembler/header_reflection.h"

#include <algorithm>
#include <string>

#include "format/rdef_words.h"
#include "format/reflection_values.h"
#include "format/register_names.h"

namespace tpfasm {

namespace {

using namespace format;

constexpr std::string_view offsetMark = "// Offset:";

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Stops at the first character that is no digit, so "2]" gives 2 and an empty text 0. The value is
// held at 0xFFFFFFFF at each step, so a long run of digits can't overflow the 64-bit sum.
std::uint32_t decimalOf(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        value = std::min<std::uint64_t>(value * 10 + std::uint64_t(c - '0'), 0xFFFFFFFFu);
    }
    return std::uint32_t(value);
}

void note(ListingHeader& out, std::size_t line, std::size_t column, std::size_t length, std::string message) {
    out.notes.push_back({line, column, std::max<std::size_t>(1, length), std::move(message)});
}

// One declaration line of a buffer: "float4 name[2];   // Offset: 16 Size: 32 [unused]".
struct Declaration {
    std::string_view type;  // "float4", "row_major float4x4", "struct Name", "}"
    std::string_view name;
    std::uint16_t elements = 0;
    std::uint32_t offset = 0;
    bool hasSize = false;
    std::uint32_t size = 0;
    bool unused = false;
};

// Splits the line at the offset mark: the declaration on the left, the figures on the right. The
// example above gives type "float4", name "name", 2 elements, offset 16, size 32 and unused. The
// views point into `body`, and on false `d` may be partly filled.
bool readDeclaration(std::string_view body, Declaration& d) {
    const std::size_t mark = body.find(offsetMark);
    if (mark == std::string_view::npos) return false;
    std::string_view declaration = trimmed(body.substr(0, mark));
    if (!declaration.ends_with(';')) return false;
    declaration.remove_suffix(1);
    // The last blank parts type from name, so types of several words stay whole; a struct's
    // closing "} name;" gives the type "}".
    const std::size_t blank = declaration.rfind(' ');
    if (blank == std::string_view::npos) return false;
    d.type = trimmed(declaration.substr(0, blank));
    d.name = declaration.substr(blank + 1);
    if (const std::size_t open = d.name.find('['); open != std::string_view::npos && d.name.ends_with(']')) {
        d.elements = std::uint16_t(decimalOf(d.name.substr(open + 1)));
        d.name = d.name.substr(0, open);
    }
    const std::vector<HeaderWord> words = headerWords(body, mark + offsetMark.size());
    if (words.empty() || !allDigits(words[0].text)) return false;
    d.offset = decimalOf(words[0].text);
    // After the offset only "Size:" with its number and "[unused]" may follow; another word makes
    // the whole line no declaration.
    for (std::size_t k = 1; k < words.size(); ++k) {
        if (words[k].text == "Size:" && k + 1 < words.size()) {
            d.hasSize = true;
            d.size = decimalOf(words[++k].text);
        } else if (words[k].text == "[unused]") {
            d.unused = true;
        } else {
            return false;
        }
    }
    return true;
}

// The type a declaration's type text names; false for a text that names
// none. Struct members are added by the caller.
bool typeOf(std::string_view text, std::uint32_t major, RdefType& type) {
    // The name starts after the seven characters of "struct "; a bare "struct" leaves it empty.
    if (text == "struct" || text.starts_with("struct ")) {
        type.typeClass = classStruct;
        if (text.size() > 7) type.name = std::string(text.substr(7));
        return true;
    }
    if (text.starts_with("interface ")) {
        type.typeClass = classInterfacePointer;
        type.rows = type.columns = 1;
        type.name = std::string(text.substr(10));
        return true;
    }
    bool rowMajor = false;
    if (text.starts_with("row_major ")) {
        rowMajor = true;
        text.remove_prefix(10);
    }
    const Keyword* base = nullptr;
    // The longest matching word wins, so a base type whose word begins with another's is not cut
    // short. What is left gives the shape: "float" is a scalar, "float3" 1 row of 3 columns, and
    // "float4x3" 4 rows of 3 columns.
    for (const Keyword& row : variableBaseTypeWords) {
        if (text.starts_with(row.text) && (base == nullptr || row.text.size() > base->text.size())) base = &row;
    }
    if (base == nullptr) return false;
    const std::string_view dims = text.substr(base->text.size());
    type.baseType = std::uint16_t(base->value);
    if (dims.empty()) {
        type.typeClass = classScalar;
        type.rows = type.columns = 1;
    } else if (allDigits(dims)) {
        type.typeClass = classVector;
        type.rows = 1;
        type.columns = std::uint16_t(decimalOf(dims));
    } else if (dims.size() == 3 && dims[1] == 'x' && allDigits(dims.substr(0, 1)) && allDigits(dims.substr(2))) {
        type.typeClass = rowMajor ? classMatrixRows : classMatrixColumns;
        type.rows = std::uint16_t(dims[0] - '0');
        type.columns = std::uint16_t(dims[2] - '0');
    } else {
        return false;
    }
    // row_major has a meaning for matrices only, so "row_major float4" is refused.
    if (rowMajor && type.typeClass != classMatrixRows) return false;
    // Model 5 stores the type's name; a scalar uint is stored as "dword".
    if (major >= 5) type.name = type.typeClass == classScalar && type.baseType == typeUint ? "dword" : std::string(text);
    return true;
}

// A struct's columns: its members' components, arrays counted whole.
std::uint16_t structColumns(const RdefType& type) {
    // An element count of 0 means no array and counts once. A float4x4 and a float3[2] give 16 + 6
    // = 22.
    std::uint32_t columns = 0;
    for (const RdefMember& m : type.members)
        columns += std::uint32_t(m.type.rows) * m.type.columns * std::max<std::uint32_t>(1, m.type.elements);
    return std::uint16_t(columns);
}

// Reads the body of a buffer or struct through a cursor `k` that the caller owns and that moves
// forward as lines are taken. It holds references to the lines and the header, so both must
// outlive it.
class BufferReader {
public:
    BufferReader(const std::vector<std::string_view>& lines, std::size_t end, ListingHeader& out, std::uint32_t major)
        : lines_(lines), end_(end), out_(out), major_(major) {}

    // A header line past its comment mark "//"; nothing for a line too short
    // to hold one (where a struct's lines end before its closing line).
    static std::string_view afterMark(std::string_view line) { return line.size() >= 2 ? line.substr(2) : std::string_view(); }

    // The items from `k` up to the closing "}" at `indent` (the lines of a
    // buffer's body or a struct's); `k` is left on that closing line.
    void readItems(std::size_t& k, std::size_t indent, std::vector<RdefVariable>* variables,
                   std::vector<RdefMember>* members, std::vector<std::size_t>* itemLines, std::uint32_t base) {
        for (; k < end_; ++k) {
            const std::string_view line = lines_[k];
            if (!line.starts_with("//")) return;
            const std::string_view body = line.substr(2);
            const std::size_t at = body.find_first_not_of(' ');
            if (at == std::string_view::npos) continue;
            const std::string_view text = body.substr(at);
            if (text.starts_with("}")) {
                // The indent tells whose brace this is: one at or left of the opening line's
                // column ends the present body. The caller needs `k` to stay here, since a
                // struct's closing line also holds its name and offset.
                if (at <= indent) return;
            }
            // Default words may run over several lines; the later ones begin with "0x" and go to
            // the same variable.
            if (text.starts_with("= ") || text.starts_with("0x")) {
                readDefault(text, variables, k);
                continue;
            }
            RdefType type;
            // readStruct moves `k` to the closing line, so the line where the item begins is kept
            // for `itemLines`.
            std::size_t first = k;
            if (text == "struct" || text.starts_with("struct ")) {
                // False means the lines ran out inside the struct, so there is no closing line to
                // read a name from.
                if (!readStruct(k, at, type)) return;
            } else if (text == "{") {
                continue;
            }
            Declaration d;
            // (After a struct, `k` is on its closing line.)
            const std::string_view rest = afterMark(lines_[k]);
            const std::size_t from = rest.find_first_not_of(' ');
            const std::string_view declared = from == std::string_view::npos ? std::string_view() : rest.substr(from);
            if (!readDeclaration(declared, d)) {
                note(out_, k + 1, 1, lines_[k].size(), "expected a declaration with its offset, such as "
                                                       "'float4 name;  // Offset: 0 Size: 16'");
                continue;
            }
            // A struct already has its type from readStruct; its closing line gives only "}" here,
            // which typeOf would refuse.
            if (type.typeClass != classStruct && !typeOf(d.type, major_, type)) {
                note(out_, k + 1, 3 + at + 1, d.type.size(), "unknown type '" + std::string(d.type) + "'");
                continue;
            }
            type.elements = d.elements;
            if (variables != nullptr) {
                RdefVariable v;
                v.name = std::string(d.name);
                v.offset = d.offset;
                v.size = d.size;
                v.flags = d.unused ? 0 : variableFlagUsed;
                v.type = std::move(type);
                // The variable is still kept, with size 0, so the variables and their line numbers
                // stay in step.
                if (!d.hasSize) note(out_, k + 1, 1, lines_[k].size(), "a buffer's variable needs its Size");
                variables->push_back(std::move(v));
                if (itemLines != nullptr) itemLines->push_back(first + 1);
            } else if (members != nullptr) {
                RdefMember m;
                m.name = std::string(d.name);
                // Both calls here pass a base of 0, so a member keeps its printed offset until
                // readStruct makes it relative.
                m.offset = d.offset >= base ? d.offset - base : 0;
                m.type = std::move(type);
                members->push_back(std::move(m));
            }
        }
    }

private:
    // "struct [Name]", "{", members, "} name;" (the line `k` is left on).
    bool readStruct(std::size_t& k, std::size_t indent, RdefType& type) {
        const std::string_view text = trimmed(afterMark(lines_[k]));
        typeOf(text, major_, type);
        ++k;
        std::vector<RdefMember> members;
        // The null `variables` sends the items to `members`. A nested struct comes back through
        // readStruct, so inner structs are finished before outer ones.
        readItems(k, indent, nullptr, &members, nullptr, 0);
        if (k >= end_) return false;
        // Member offsets were read as printed, from the buffer's start: the
        // closing line gives the struct's own.
        Declaration closing;
        const std::string_view closingText = trimmed(afterMark(lines_[k]));
        if (readDeclaration(closingText, closing)) {
            // Only direct members are shifted, as a nested struct has already shifted its own.
            // With the struct at 64, a member printed at 80 gets 16. If the closing line can't be
            // read, the offsets stay as printed and readItems notes that line.
            for (RdefMember& m : members) m.offset = m.offset >= closing.offset ? m.offset - closing.offset : 0;
        }
        type.members = std::move(members);
        type.rows = 1;
        // Needs the members in place, since the columns are summed from them.
        type.columns = structColumns(type);
        return true;
    }

    // "= 0x3f800000 0x00000000 ..." and the lines that go on with words.
    void readDefault(std::string_view text, std::vector<RdefVariable>* variables, std::size_t k) {
        // Struct bodies are read without a variable list, so a default value inside one ends here
        // too.
        if (variables == nullptr || variables->empty()) {
            note(out_, k + 1, 1, lines_[k].size(), "a default value without its variable");
            return;
        }
        RdefVariable& v = variables->back();
        v.hasDefault = true;
        for (const HeaderWord& w : headerWords(text)) {
            if (w.text == "=") continue;
            // Exactly eight hex digits are required, so the std::stoul below can neither throw nor
            // exceed 32 bits. Words before a bad one stay in the default value, the rest of the
            // line is dropped.
            if (!w.text.starts_with("0x") || w.text.size() != 10 ||
                w.text.substr(2).find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
                note(out_, k + 1, 2 + w.column, w.text.size(), "expected a default value's word, such as 0x3f800000");
                return;
            }
            const std::uint32_t word = std::uint32_t(std::stoul(std::string(w.text.substr(2)), nullptr, 16));
            // Lowest byte first: 0x3f800000 is stored as 00 00 80 3f.
            for (int b = 0; b < 4; ++b) v.defaultValue.push_back(std::uint8_t(word >> (8 * b)));
        }
    }

    const std::vector<std::string_view>& lines_;
    std::size_t end_;
    ListingHeader& out_;
    std::uint32_t major_;
};

// The size the compiler gives a buffer: its variables' end, rounded up to
// a whole register (a structure's element size is kept as it is).
std::uint32_t bufferSize(const RdefBuffer& buffer) {
    // The furthest end counts, not the last variable's. One variable at offset 16 with size 4 ends
    // at 20, which becomes 32, or stays 20 for a structure's element.
    std::uint32_t end = 0;
    for (const RdefVariable& v : buffer.variables) end = std::max(end, v.offset + v.size);
    return buffer.kind == cbufferResourceBindInfo ? end : (end + 15) / 16 * 16;
}

bool isSectionEnd(std::string_view line) {
    return line == "// Resource Bindings:" || line.ends_with(" signature:") || !line.starts_with("//");
}

}  // namespace

// `k` is the section's heading line and `end` lies one past the last line to read, both counted
// from 0, while the line numbers stored in `out` count from 1. The result is the index of the last
// line taken.
std::size_t readBufferDefinitions(const std::vector<std::string_view>& lines, std::size_t k, std::size_t end,
                                  ListingHeader& out) {
    out.buffersPresent = true;
    out.buffersFirstLine = k + 1;
    BufferReader reader(lines, end, out, out.major);
    std::size_t at = k + 1;
    for (; at < end && !isSectionEnd(lines[at]); ++at) {
        const Keyword* title = nullptr;
        for (const Keyword& row : bufferTitleWords) {
            if (lines[at].starts_with(row.text)) title = &row;
        }
        if (title == nullptr) continue;
        RdefBuffer buffer;
        buffer.kind = title->value;
        buffer.name = std::string(trimmed(lines[at].substr(title->text.size())));
        // `bufferLines`, `buffers` and `variableLines` get one entry each per buffer, so one index
        // serves all three.
        out.bufferLines.push_back(at + 1);
        std::vector<std::size_t> variableLines;
        ++at;
        if (at < end && trimmed(lines[at]) == "// {") ++at;
        // An indent of 1 matches the closing "// }", whose brace stands one blank after the
        // slashes. The loop's own step then moves past that line.
        reader.readItems(at, 1, &buffer.variables, nullptr, &variableLines, 0);
        // Has to come before the move below, which empties the buffer's variables.
        buffer.size = bufferSize(buffer);
        out.buffers.push_back(std::move(buffer));
        out.variableLines.push_back(std::move(variableLines));
    }
    out.buffersEndLine = at + 1;
    return at == 0 ? 0 : at - 1;
}

namespace {

// The layouts of the binding table: `hlsl` writes the register with its letters ("cb1"), `slot` as
// a bare number, and `ranged` adds an ID column and may put a register space after the register.
enum class BindColumns { hlsl, slot, ranged };

bool isStructured(std::uint32_t kind) {
    return kind == bindStructured || kind == bindUavStructured || kind == bindUavAppendStructured ||
           kind == bindUavConsumeStructured || kind == bindUavStructuredWithCounter;
}

// Fills `b` from one table row. On false a note has been added and `b` may be half filled, so the
// caller must drop it.
bool readBindingRow(std::string_view line, std::size_t lineNumber, BindColumns columns, ListingHeader& out,
                    RdefBinding& b) {
    const std::vector<HeaderWord> words = headerWords(line, 3);
    const std::size_t expected = columns == BindColumns::ranged ? 7 : 6;
    if (words.size() != expected) {
        note(out, lineNumber, 1, line.size(),
             "a binding row needs " + std::to_string(expected) + " columns, this one has " + std::to_string(words.size()));
        return false;
    }
    b.name = std::string(words[0].text);
    const std::string_view type = words[1].text, format = words[2].text, dimension = words[3].text;
    const BindingKindWords* kind = nullptr;
    // The first matching row wins, so the table's order matters. An empty format or dimension in a
    // row fits whatever the listing has, and a format that does not tell kinds apart is not
    // compared.
    for (const BindingKindWords& row : bindingKindWords) {
        if (row.type == type && (row.format.empty() || !row.formatTells || row.format == format) &&
            (row.dimension.empty() || row.dimension == dimension)) {
            kind = &row;
            break;
        }
    }
    if (kind == nullptr) {
        note(out, lineNumber, words[1].column, type.size(), "unknown binding type '" + std::string(type) + "'");
        return false;
    }
    b.kind = kind->kind;
    if (kind->comparison) b.flags |= bindFlagComparisonSampler;
    // Format: a return type and its component count, or a word of kind.
    if (b.kind == bindTexture || b.kind == bindUavTyped) {
        const Keyword* ret = nullptr;
        for (const Keyword& row : bindingReturnTypeWords) {
            if (format.starts_with(row.text) && (ret == nullptr || row.text.size() > ret->text.size())) ret = &row;
        }
        const std::string_view count = ret ? format.substr(ret->text.size()) : std::string_view();
        // The count may be missing, which means one component, or be a single digit from 2 to 4.
        // The flags hold it less one: "float4" gives 3, "float" 0.
        if (ret == nullptr || (!count.empty() && (count.size() != 1 || count[0] < '2' || count[0] > '4'))) {
            note(out, lineNumber, words[2].column, format.size(), "unknown format '" + std::string(format) + "'");
            return false;
        }
        b.returnType = ret->value;
        const std::uint32_t components = count.empty() ? 1 : std::uint32_t(count[0] - '0');
        b.flags |= (components - 1) << bindFlagComponentsShift;
        // Dimension, with a multisampled view's sample count after it.
        std::string_view view = dimension;
        while (!view.empty() && view.back() >= '0' && view.back() <= '9') view.remove_suffix(1);
        // Digits are cut off only for multisampled views: "2dMS4" is looked up as "2dMS" and gives
        // 4 samples. Other names get their full text back.
        if (view != "2dMS" && view != "2darrayMS") view = dimension;
        const Keyword* dim = findKeyword(bindingViewWords, view);
        if (dim == nullptr) {
            note(out, lineNumber, words[3].column, dimension.size(), "unknown dimension '" + std::string(dimension) + "'");
            return false;
        }
        b.dimension = dim->value;
        b.samples = 0xFFFFFFFF;
        if (b.dimension == viewTexture2DMS || b.dimension == viewTexture2DMSArray)
            b.samples = decimalOf(dimension.substr(view.size()));
    } else if (b.kind != bindCbuffer && b.kind != bindTbuffer && b.kind != bindSampler) {
        // Raw and structured buffers have no return type or view of their own to read. The samples
        // of structured ones are set at the end of readResourceBindings.
        b.returnType = returnMixed;
        b.dimension = viewBuffer;
    }
    // The register the binding takes, and how many.
    const HeaderWord& bind = words[expected - 2];
    // Both are counted from the row's end, so the extra ID column of the ranged layout does not
    // shift them.
    const HeaderWord& count = words[expected - 1];
    std::string_view point = bind.text;
    if (columns == BindColumns::ranged) {
        // Skips the letters before the number; an ID without digits leaves an empty text and gives
        // 0.
        b.rangeId = decimalOf(words[4].text.substr(std::min<std::size_t>(words[4].text.size(), words[4].text.find_first_of("0123456789"))));
        // "t3,space1" gives space 1 and leaves "t3" for the register number below.
        if (const std::size_t comma = point.find(",space"); comma != std::string_view::npos) {
            b.space = decimalOf(point.substr(comma + 6));
            point = point.substr(0, comma);
        }
    }
    if (columns != BindColumns::slot) {
        // At least one letter must come first, so a bare "0" is refused in these layouts; "cb1"
        // leaves "1".
        const std::size_t digits = point.find_first_of("0123456789");
        if (digits == std::string_view::npos || digits == 0) {
            note(out, lineNumber, bind.column, bind.text.size(), "expected the register, such as t0 or cb1");
            return false;
        }
        point.remove_prefix(digits);
    }
    if (!allDigits(point)) {
        note(out, lineNumber, bind.column, bind.text.size(), "expected the register number");
        return false;
    }
    b.bindPoint = decimalOf(point);
    if (count.text == bindCountUnbounded) {
        // A count of 0 stands for an unbounded range.
        b.bindCount = 0;
    } else if (allDigits(count.text)) {
        b.bindCount = decimalOf(count.text);
    } else {
        note(out, lineNumber, count.column, count.text.size(), "expected the count, a number");
        return false;
    }
    // The listing does not show whether the register was given in the
    // source: as most bindings of the kind have it.
    if (rdefRegisterGiven(b.kind, b.dimension, b.name, columns == BindColumns::ranged)) b.flags |= bindFlagRegisterGiven;
    return true;
}

}  // namespace

// Takes the heading's index `k` and returns the last line taken, as readBufferDefinitions does.
// `out.buffers` must already be filled, or structured bindings get no element size.
std::size_t readResourceBindings(const std::vector<std::string_view>& lines, std::size_t k, std::size_t end,
                                 ListingHeader& out) {
    out.bindingsPresent = true;
    out.bindingsFirstLine = k + 1;
    std::size_t at = k + 1;
    if (at < end && lines[at] == "//") ++at;
    // Without a row of column titles the table is read as the `hlsl` layout.
    BindColumns columns = BindColumns::hlsl;
    if (at < end && lines[at].starts_with("// Name ")) {
        if (lines[at].find("Slot Elements") != std::string_view::npos) columns = BindColumns::slot;
        else if (lines[at].find(" ID ") != std::string_view::npos) columns = BindColumns::ranged;
        ++at;
    }
    if (at < end && lines[at].starts_with("// ----")) ++at;
    // A bare "//" or a line that is no comment ends the table.
    for (; at < end && lines[at] != "//" && lines[at].starts_with("// "); ++at) {
        RdefBinding binding;
        // A bad row is left out of both lists, so `bindings` and `bindingLines` keep matching by
        // index.
        if (!readBindingRow(lines[at], at + 1, columns, out, binding)) continue;
        out.bindings.push_back(std::move(binding));
        out.bindingLines.push_back(at + 1);
    }
    // A structured buffer's sample count holds its element size.
    for (RdefBinding& b : out.bindings) {
        if (!isStructured(b.kind)) continue;
        for (const RdefBuffer& buffer : out.buffers) {
            // This is the size that bufferSize left unrounded. Without a buffer of that name
            // `samples` stays as it was.
            if (buffer.kind == cbufferResourceBindInfo && buffer.name == b.name) b.samples = buffer.size;
        }
    }
    out.bindingsEndLine = at + 1;
    return at == 0 ? 0 : at - 1;
}

}  // namespace tpfasm
