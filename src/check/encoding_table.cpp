#include "check/encoding_table.h"

#include <cstdio>

#include "format/token_fields.h"

namespace tpfasm {

namespace {

// The first token with its fields: opcode, then controls when not 0, then
// length, then "<>" and the extended flag when set.
void appendFirstToken(std::string& text, std::uint32_t token) {
    const unsigned opcode = format::OpcodeToken::opcode.get(token);
    const unsigned controls = format::OpcodeToken::controls.get(token);
    const unsigned length = format::OpcodeToken::length.get(token);
    const unsigned extended = format::OpcodeToken::extended.in(token) ? 1 : 0;
    char piece[64];
    int n = std::snprintf(piece, sizeof piece, "0x%08X: %u,", unsigned(token), opcode);
    text.append(piece, std::size_t(n));
    if (controls != 0) {
        n = std::snprintf(piece, sizeof piece, "%u,", controls);
        text.append(piece, std::size_t(n));
    }
    n = std::snprintf(piece, sizeof piece, "%u", length);
    text.append(piece, std::size_t(n));
    if (extended != 0) text += "<>1";
    text += "->";
}

void appendToken(std::string& text, std::uint32_t token) {
    char piece[16];
    const int n = std::snprintf(piece, sizeof piece, " 0x%08X", unsigned(token));
    text.append(piece, std::size_t(n));
}

}  // namespace

std::string encodingTableText(const EncodingLog& log) {
    std::string text;
    for (const auto& [key, tokens] : log) {
        text += key;
        text += ":->";
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (k == 0) appendFirstToken(text, tokens[k]);
            else appendToken(text, tokens[k]);
        }
        text += '\n';
    }
    return text;
}

platform::WriteResult writeEncodingTable(const std::string& path) {
    // Put in place whole: a table cut short would pass for the whole log.
    const std::string text = encodingTableText(encodingLog());
    return platform::writeFile(path, text.data(), text.size());
}

void writeEncodingTable() { writeEncodingTable(encodingTableName); }

}  // namespace tpfasm
