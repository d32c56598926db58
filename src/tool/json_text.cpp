#include "tool/json_text.h"

#include <cstdio>

namespace tpfasm::tool {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`
// (RFC 3629: no overlong form, no surrogate, nothing past U+10FFFF), or 0
// when it starts with none. `text` starts with a byte from 0x80 up.
std::size_t utf8SequenceLength(std::string_view text) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC) length = 3;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead >= 0xEE && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    else return 0;
    if (text.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (at(k) < 0x80 || at(k) > 0xBF) return 0;
    return length;
}

void appendEscape(std::string& out, unsigned code) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", code);
    out += escaped;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            if (const std::size_t length = utf8SequenceLength(text.substr(i))) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                // A byte of no UTF-8 sequence, as the lone surrogate that
                // stands for it where names are decoded losslessly.
                appendEscape(out, 0xDC00 + byte);
                ++i;
            }
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            appendEscape(out, byte);
        } else {
            out += c;
        }
        ++i;
    }
    out += '"';
}

void appendJsonWords(std::string& out, const TokenList& words) {
    out += '[';
    for (std::size_t k = 0; k < words.size(); ++k) {
        // The longest piece is a comma, two quotes, "0x" and eight digits: 13 characters and the
        // ending null.
        char word[16];
        std::snprintf(word, sizeof word, "%s\"0x%08X\"", k ? "," : "", unsigned(words[k]));
        out += word;
    }
    out += ']';
}

}  // namespace tpfasm::tool
