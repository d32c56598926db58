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

// The cells of a row, one blank between them; the caller starts and ends
// the line.
template <typename Out>
inline void appendCells(Out& out, std::initializer_list<Cell> cells) {
    bool first = true;
    char buffer[20];
    for (const Cell& c : cells) {
        if (!first) out.push_back(' ');
        first = false;
        const std::string_view text = c.isNumber ? decimal(c.number, buffer) : c.text;
        if (c.left) appendLeft(out, text, c.width);
        else appendRight(out, text, c.width);
    }
}

// A comment line "//" followed by text and the line feed.
template <typename Out>
inline void appendLine(Out& out, std::string_view text) {
    out.append("//");
    out.append(text);
    out.push_back('\n');
}

}  // namespace tpfasm::header
