/*
 * Splits a shader listing into lines and each line into a name and operands, and picks registers,
 * masks and flow-control steps out of those pieces. textLines and readListingLine take the text
 * apart; writeListingLine and joinLines put it back together, with the operand helpers working on
 * single operands in between. The functions share no changing state and treat the listing as plain
 * text, without checking that an instruction exists or has the right operands.
 */
#include "shader_text.h"

#include <cctype>
#include <cstdio>

namespace tpfasm::runtime {

namespace {

// Carriage returns go too, since textLines cuts at line feeds only and leaves them on lines from a
// CRLF text.
std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// Blank, "//" and "#" lines come back with an empty name, so writing the result back gives an
// empty line and loses a comment's text.
ListingLine readListingLine(std::string_view line) {
    ListingLine out;
    std::string text = trimmed(line);
    if (text.empty() || startsWith(text, "//") || text[0] == '#') return out;
    // The name ends at the first blank outside parentheses:
    // "ld_structured_indexable(structured_buffer, stride=16)(mixed,...)".
    std::size_t blank = 0;
    for (int depth = 0; blank < text.size() && (text[blank] != ' ' || depth > 0); ++blank) {
        depth += text[blank] == '(' ? 1 : text[blank] == ')' ? -1 : 0;
    }
    if (blank == text.size()) blank = std::string::npos;
    out.name = text.substr(0, blank);
    if (blank == std::string::npos) return out;
    std::string_view rest = std::string_view(text).substr(blank + 1);
    int depth = 0;
    std::string piece;
    // Commas inside brackets stay in the piece: "r0.x, l(1, 2)" gives "r0.x" and "l(1, 2)".
    for (char c : rest) {
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0) {
            out.operands.push_back(trimmed(piece));
            piece.clear();
            continue;
        }
        piece += c;
    }
    if (!trimmed(piece).empty()) out.operands.push_back(trimmed(piece));
    return out;
}

std::string writeListingLine(const ListingLine& line) {
    std::string out = line.name;
    for (std::size_t i = 0; i < line.operands.size(); ++i) out += (i == 0 ? " " : ", ") + line.operands[i];
    return out;
}

// A final line feed adds no empty line, so "a\n" gives one line, while "a\n\nb" gives three.
std::vector<std::string> textLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

bool isInstruction(const ListingLine& line) {
    if (line.name.empty() || startsWith(line.name, "dcl_")) return false;
    static const char* const headers[] = {"ps_", "vs_", "cs_", "gs_", "hs_", "ds_"};
    for (const char* h : headers) {
        if (startsWith(line.name, h) && line.operands.empty()) return false;
    }
    return !(line.name == "hs_decls" || line.name == "hs_fork_phase" || line.name == "hs_join_phase" ||
             line.name == "hs_control_point_phase");
}

// Leading signs and absolute-value bars are skipped, then come lower-case letters, digits and an
// allowed ending. A literal such as "l(1)" fails at the missing digit and leaves type and number
// alone; "r0x" fails only at the ending, when both are already written.
bool operandRegister(std::string_view operand, std::string& type, std::uint32_t& number) {
    std::size_t i = 0;
    while (i < operand.size() && (operand[i] == '-' || operand[i] == '|')) ++i;
    const std::size_t typeStart = i;
    while (i < operand.size() && std::islower(static_cast<unsigned char>(operand[i]))) ++i;
    if (i == typeStart || i == operand.size() || !std::isdigit(static_cast<unsigned char>(operand[i]))) return false;
    type = std::string(operand.substr(typeStart, i - typeStart));
    number = 0;
    while (i < operand.size() && std::isdigit(static_cast<unsigned char>(operand[i]))) number = number * 10 + (operand[i++] - '0');
    return i == operand.size() || operand[i] == '.' || operand[i] == '[' || operand[i] == '|' || operand[i] == ' ';
}

std::uint32_t operandMask(std::string_view operand) {
    int depth = 0;
    std::size_t dot = std::string_view::npos;
    // Dots inside an index do not count: "cb0[r1.x].yw" uses the last dot and gives 2 + 8 = 10.
    // Repeated letters set the same bit again, so "r0.xyxx" gives 3.
    for (std::size_t i = 0; i < operand.size(); ++i) {
        if (operand[i] == '[' || operand[i] == '(') ++depth;
        if (operand[i] == ']' || operand[i] == ')') --depth;
        if (operand[i] == '.' && depth == 0) dot = i;
    }
    if (dot == std::string_view::npos) return 15;
    std::uint32_t mask = 0;
    for (std::size_t i = dot + 1; i < operand.size(); ++i) {
        const char c = operand[i];
        if (c == 'x') mask |= 1;
        else if (c == 'y') mask |= 2;
        else if (c == 'z') mask |= 4;
        else if (c == 'w') mask |= 8;
        else break;
    }
    return mask ? mask : 15;
}

// Expects an operand that operandRegister accepts, since it replaces whatever letters and digits
// it finds: "-v1.xy" with "r" and 4 gives "-r4.xy", but "l(1)" would give "r4(1)".
std::string renameRegister(std::string_view operand, std::string_view type, std::uint32_t number) {
    std::size_t i = 0;
    while (i < operand.size() && (operand[i] == '-' || operand[i] == '|')) ++i;
    std::size_t end = i;
    while (end < operand.size() && std::islower(static_cast<unsigned char>(operand[end]))) ++end;
    while (end < operand.size() && std::isdigit(static_cast<unsigned char>(operand[end]))) ++end;
    return std::string(operand.substr(0, i)) + std::string(type) + std::to_string(number) +
           std::string(operand.substr(end));
}

// The result is a view into name's characters and is valid only as long as they are.
std::string_view baseName(std::string_view name) {
    constexpr std::string_view sat = "_sat";
    if (name.size() > sat.size() && name.substr(name.size() - sat.size()) == sat) return name.substr(0, name.size() - sat.size());
    return name;
}

int nestingStep(std::string_view name) {
    if (startsWith(name, "if_") || name == "loop" || name == "switch") return 1;
    if (name == "endif" || name == "endloop" || name == "endswitch") return -1;
    return 0;
}

// Prints six decimals, so a magnitude under half a millionth comes out as zero. The largest float
// needs 48 bytes with sign and terminator, which the buffer holds.
std::string floatText(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return buffer;
}

}  // namespace tpfasm::runtime
