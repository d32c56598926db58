// Small appenders for the fixed-column comment tables: text padded to a
// width on either side, and decimal numbers, written straight into the
// output: the listing's TextOut, or a string for a short word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "disassembler/text_out.h"

namespace tpfasm::header {

inline void appendBlanks(disasm::TextOut& out, std::size_t count) { out.appendBlanks(count); }
inline void appendBlanks(std::string& out, std::size_t count) { out.append(count, ' '); }

// Text first, blanks after it up to width; longer text is kept whole.
template <typename Out>
inline void appendLeft(Out& out, std::string_view text, std::size_t width) {
    out.append(text);
    if (text.size() < width) appendBlanks(out, width - text.size());
}

// Blanks first, then the text, right-justified in width.
template <typename Out>
inline void appendRight(Out& out, std::string_view text, std::size_t width) {
    if (text.size() < width) appendBlanks(out, width - text.size());
    out.append(text);
}

// The decimal digits of a value, into a caller's buffer of at least 20.
inline std::string_view decimal(std::uint64_t value, char* buffer) {
    char* end = buffer + 20;
    char* p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::string_view(p, std::size_t(end - p));
}

template <typename Out>
inline void appendDecimal(Out& out, std::uint64_t value) {
    char buffer[20];
    out.append(decimal(value, buffer));
}

template <typename Out>
inline void appendRight(Out& out, std::uint64_t value, std::size_t width) {
    char buffer[20];
    appendRight(out, decimal(value, buffer), width);
}

// "0x" and eight lower-case hex digits.
template <typename Out>
inline void appendHex32(Out& out, std::uint32_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    char text[10] = {'0', 'x'};
    for (int k = 0; k < 8; ++k) text[2 + k] = digits[(value >> (28 - 4 * k)) & 0xF];
    out.append(text, 10);
}

// The same written in place, at a pointer with room for the text and 32
// characters more (a row reserved with TextOut::beginWrite); each returns
// the end it reached.
inline char* writeLeft(char* to, std::string_view text, std::size_t width) {
    return disasm::padBlanks(disasm::copyText(to, text), text.size(), width);
}
inline char* writeRight(char* to, std::string_view text, std::size_t width) {
    return disasm::copyText(disasm::padBlanks(to, text.size(), width), text);
}
inline char* writeRight(char* to, std::uint64_t value, std::size_t width) {
    char buffer[20];
    return writeRight(to, decimal(value, buffer), width);
}

// One cell of a table row: text or a number, justified in its width.
struct Cell {
    std::string_view text;
    std::uint64_t number = 0;
    std::size_t width = 0;
    bool left = false;
    bool isNumber = false;

    static Cell leftText(std::string_view text, std::size_t width) { return {text, 0, width, true, false}; }
    static Cell rightText(std::string_view text, std::size_t width) { return {text, 0, width, false, false}; }
    static Cell right(std::uint64_t number, std::size_t width) { return {{}, number, width, false, true}; }
};

// The cells of a row, one blank between them, written in place; the
// caller starts and ends the line.
inline void appendCells(disasm::TextOut& out, std::initializer_list<Cell> cells) {
    std::size_t room = 32;
    for (const Cell& c : cells) room += (c.isNumber ? 20 : c.text.size()) + c.width + 1;
    char* p = out.beginWrite(room);
    bool first = true;
    for (const Cell& c : cells) {
        if (!first) *p++ = ' ';
        first = false;
        if (c.isNumber) {
            p = writeRight(p, c.number, c.width);
        } else {
            p = c.left ? writeLeft(p, c.text, c.width) : writeRight(p, c.text, c.width);
        }
    }
    out.endWrite(p);
}

// A comment line "//" followed by text and the line feed.
template <typename Out>
inline void appendLine(Out& out, std::string_view text) {
    out.append("//");
    out.append(text);
    out.push_back('\n');
}

}  // namespace tpfasm::header
