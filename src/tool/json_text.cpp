/*
 * Appends strings and word arrays to a JSON text, using ASCII characters only.
 */
#include "tool/json_text.h"

#include <cstdio>

namespace tpfasm::tool {

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, 0xE9 would be negative and miss the range tests below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(byte));
            out += escaped;
        } else {
            out += c;
        }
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
