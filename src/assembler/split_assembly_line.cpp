#include "assembler/split_assembly_line.h"

#include "assembler/text_integer.h"
#include "assembler/text_scan.h"
#include "format/register_names.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The character at `i`, or a NUL past the end (neither a blank, "(" nor "+").
char at(std::string_view line, std::size_t i) { return i < line.size() ? line[i] : '\0'; }

// End of an operand piece that starts at `start`: the next blank, moved
// past at most two " + index" joins.
std::size_t operandEnd(std::string_view line, std::size_t start) {
    std::size_t blank = findChar(line, ' ', start);
    for (int joins = 0; joins < 2 && blank != npos && at(line, blank + 1) == '+'; ++joins) {
        blank = findChar(line, ' ', blank + 3);
    }
    return blank == npos ? line.size() : blank;
}

// A precision note after an operand (" {min16f}", " {def32 as min16f}")
// belongs to the operand's piece: `end` moves past its closing brace.
std::size_t pastPrecisionNote(std::string_view line, std::size_t end) {
    if (at(line, end) != ' ' || at(line, end + 1) != '{') return end;
    const std::string_view note = line.substr(end + 2, 3);
    if (note != "min" && note != "def") return end;
    const std::size_t close = findChar(line, '}', end + 2);
    return close == npos ? line.size() : close + 1;
}

}  // namespace

void splitAssemblyLine(std::string_view line, PieceViews& pieces) {
    pieces.clear();
    std::size_t pos = 0;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::size_t nameStart = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '(') ++pos;
    pieces.push_back(line.substr(nameStart, pos - nameStart));

    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) break;
        std::size_t end;
        // Modifiers may stand before a literal: "-l(1.0, 2.0)", "-|l(0.5)|".
        std::size_t group = pos;
        while (at(line, group) == '-' || at(line, group) == '|') ++group;
        if (line[group] == '(' || at(line, group + 1) == '(') {
            const std::size_t close = findChar(line, ')', group);
            if (close == npos) {
                pieces.push_back(line.substr(pos));
                break;
            }
            std::size_t past = close + 1;
            if (group != pos) {
                while (at(line, past) == '|') ++past;
            }
            end = pastPrecisionNote(line, past);
        } else {
            end = pastPrecisionNote(line, operandEnd(line, pos));
        }
        // A 5.1 operand's " {nonuniform}" note belongs to its piece.
        if (line.substr(end).starts_with(format::nonUniformNote)) end += format::nonUniformNote.size();
        if (at(line, end) == ',') ++end;
        pieces.push_back(line.substr(pos, end - pos));
        pos = end;
    }

    for (std::string_view& piece : pieces) {
        if (!piece.empty() && piece.back() == ',') piece.remove_suffix(1);
    }
}

LinePieces splitAssemblyLine(std::string line) {
    PieceViews views;
    splitAssemblyLine(std::string_view(line), views);
    return LinePieces(views.begin(), views.end());
}

std::uint32_t parseTexelOffsets(std::string_view group, std::uint32_t baseWord) {
    // A group shorter than its two parentheses has no inner text.
    const std::string_view inner = group.size() >= 2 ? group.substr(1, group.size() - 2) : std::string_view();
    const std::size_t firstComma = findChar(inner, ',');
    const std::uint32_t u = leadingInteger(inner.substr(0, firstComma));
    const std::string_view rest = firstComma == npos ? inner : inner.substr(firstComma + 1);
    const std::size_t secondComma = findChar(rest, ',');
    const std::uint32_t v = leadingInteger(rest.substr(0, secondComma));
    const std::uint32_t w = leadingInteger(secondComma == npos ? rest : rest.substr(secondComma + 1));
    using format::TexelOffsetToken;
    return TexelOffsetToken::w.set(TexelOffsetToken::v.set(TexelOffsetToken::u.set(baseWord, u), v), w);
}

}  // namespace tpfasm
