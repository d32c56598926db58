/*
 * Writes a buffer's layout as commented declarations with offsets. printBuffer writes the title
 * and braces and hands each variable to Printer, whose printItem calls itself for the members of a
 * struct, passing down the summed offset and a deeper indent. Text goes straight to the shared
 * output, and its growing size is what measures the current line for padding. Top-level variables
 * are told apart by a non-null variable pointer, which brings the size, the unused mark and the
 * default value.
 */
#include "disassembler/header_buffers.h"

#include <string_view>

#include "disassembler/header_text.h"
#include "format/rdef_words.h"
#include "format/reflection_values.h"

namespace tpfasm::header {

using disasm::TextOut;

namespace {

using namespace format;

// Member declarations are padded so that their "// Offset:" comment
// starts at this column; longer declarations push it right.
constexpr std::size_t offsetColumn = 40;
constexpr std::size_t defaultWordsPerLine = 4;

// The name of a scalar, vector or matrix type, from its base type and
// dimensions.
void appendBuiltName(const ReflectionType& type, TextOut& out) {
    out.append(keywordText(variableBaseTypeWords, type.baseType));
    if (type.typeClass == classVector) {
        appendDecimal(out, type.columns);
    } else if (type.typeClass == classMatrixRows || type.typeClass == classMatrixColumns) {
        appendDecimal(out, type.rows);
        out.push_back('x');
        appendDecimal(out, type.columns);
    }
}

// Holds what the recursive calls share. printBuffer fills it with braces by position, so the order
// of the two fields matters.
struct Printer {
    TextOut& out;
    bool printDefaults;

    void beginLine(std::size_t indent) {
        out.append("//");
        appendBlanks(out, indent);
    }

    // Pads the current line to the offset column and writes the offset
    // comment; top-level variables add their size and [unused] mark.
    void endDeclaration(std::size_t lineStart, std::uint32_t offset, const ReflectionVariable* top) {
        // lineStart must be the output size before beginLine, so that the slashes and the indent
        // count too. Two slashes, 3 blanks and "float4 x;" make 14 characters, so 26 blanks
        // follow.
        const std::size_t used = out.size() - lineStart;
        if (used < offsetColumn) appendBlanks(out, offsetColumn - used);
        out.append("// Offset: ");
        appendRight(out, offset, 4);
        if (top != nullptr) {
            out.append(" Size: ");
            appendRight(out, top->size, 5);
            if ((top->flags & variableFlagUsed) == 0) out.append(" [unused]");
        }
        out.push_back('\n');
    }

    void appendNameAndArray(std::string_view name, const ReflectionType& type) {
        out.append(name);
        // A one-element array shows no brackets.
        if (type.elements > 1) {
            out.push_back('[');
            appendDecimal(out, type.elements);
            out.push_back(']');
        }
        out.push_back(';');
    }

    void printItem(std::string_view name, const ReflectionType& type, std::uint32_t offset,
                   std::size_t indent, bool first, const ReflectionVariable* top) {
        if (type.typeClass == classStruct) {
            // The first item needs no spacer, because the caller has just written an empty comment
            // line above it.
            if (!first) {
                beginLine(indent);
                out.push_back('\n');
            }
            beginLine(indent);
            appendTypeName(type, out);
            out.push_back('\n');
            beginLine(indent);
            out.append("{\n");
            beginLine(indent + 4);
            out.push_back('\n');
            bool firstMember = true;
            for (const ReflectionMember& m : type.members) {
                // Member offsets are added to the struct's own, so a member at 4 in a struct at 16
                // shows 20. The null pointer keeps size, unused mark and default value off member
                // lines.
                printItem(m.name, m.type, offset + m.offset, indent + 4, firstMember, nullptr);
                firstMember = false;
            }
            out.append("//\n");
            const std::size_t lineStart = out.size();
            beginLine(indent);
            out.append("} ");
            appendNameAndArray(name, type);
            endDeclaration(lineStart, offset, top);
        } else {
            const std::size_t lineStart = out.size();
            beginLine(indent);
            appendTypeName(type, out);
            out.push_back(' ');
            appendNameAndArray(name, type);
            endDeclaration(lineStart, offset, top);
        }
        if (top != nullptr && printDefaults && top->defaultValue != nullptr) printDefault(*top);
    }

    // The default value as little-endian words, four to a line, each
    // followed by a blank.
    void printDefault(const ReflectionVariable& v) {
        // Only whole words are shown: a size of 20 gives five words, four on the first line and
        // one on the second, and a size below 4 writes nothing. defaultValue must cover that many
        // words.
        const std::uint32_t words = v.size / 4;
        for (std::uint32_t w = 0; w < words; ++w) {
            if (w % defaultWordsPerLine == 0) {
                if (w != 0) out.push_back('\n');
                out.append(w == 0 ? "//      = " : "//        ");
            }
            const std::uint8_t* p = v.defaultValue + 4 * std::size_t(w);
            // Assembling the word from single bytes gives the same value on hosts of either byte
            // order and needs no alignment of the data.
            appendHex32(out, std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                                 (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
            out.push_back(' ');
        }
        if (words != 0) out.push_back('\n');
    }
};

std::string_view bufferKeyword(std::uint32_t kind) { return keywordText(bufferTitleWords, kind, "// cbuffer "); }

}  // namespace

// Structs and interfaces use their stored name and return early. A row-major matrix only gets its
// prefix in the switch and then goes on to the built name; a column-major one gets no prefix.
void appendTypeName(const ReflectionType& type, TextOut& out) {
    switch (type.typeClass) {
        case classStruct:
            out.append("struct");
            if (!type.name.empty()) {
                out.push_back(' ');
                out.append(type.name);
            }
            return;
        case classInterfacePointer:
            out.append("interface ");
            out.append(type.name);
            return;
        case classMatrixRows:
            out.append("row_major ");
            break;
        default:
            break;
    }
    // Stored names of plain types are not always the declared ones ("dword"
    // for uint, "half4" for float4); the platform builds them afresh.
    appendBuiltName(type, out);
}

void printBuffer(const ReflectionBuffer& buffer, bool printDefaults, TextOut& out) {
    out.append(bufferKeyword(buffer.kind));
    out.append(buffer.name);
    out.append("\n// {\n//\n");
    Printer printer{out, printDefaults};
    bool first = true;
    for (const ReflectionVariable& v : buffer.variables) {
        printer.printItem(v.name, v.type, v.offset, 3, first, &v);
        first = false;
    }
    out.append("//\n// }\n//\n");
}

}  // namespace tpfasm::header
