#include "check/print_back.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "assembler/instruction_tables.h"
#include "assembler/parse_immediate.h"
#include "disassembler/print_program.h"

namespace tpfasm {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Lexeme {
    enum class Kind { word, number, mark } kind;
    std::size_t offset;
    std::string_view text;
};

// Words are runs of letters and '_', numbers start with a digit (or a
// point before a digit) and take the letters, digits, points and '#' of
// "0x3f800000", "1.#INF0000" and "1.5E+003"; every other character that
// is not a blank is a mark of its own.
std::vector<Lexeme> lexemes(std::string_view text) {
    std::vector<Lexeme> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (isLetter(c)) {
            while (i < text.size() && isLetter(text[i])) ++i;
            out.push_back({Lexeme::Kind::word, start, text.substr(start, i - start)});
            continue;
        }
        if (isDigit(c) || (c == '.' && i + 1 < text.size() && isDigit(text[i + 1]))) {
            const bool hex = c == '0' && i + 1 < text.size() && text[i + 1] == 'x';
            ++i;
            while (i < text.size()) {
                const char d = text[i];
                if (isDigit(d) || isLetter(d) || d == '#') {
                    ++i;
                } else if (d == '.' && i + 1 < text.size() && (isDigit(text[i + 1]) || text[i + 1] == '#')) {
                    ++i;
                } else if ((d == '+' || d == '-') && !hex && (text[i - 1] == 'e' || text[i - 1] == 'E') &&
                           i + 1 < text.size() && isDigit(text[i + 1])) {
                    ++i;
                } else {
                    break;
                }
            }
            out.push_back({Lexeme::Kind::number, start, text.substr(start, i - start)});
            continue;
        }
        ++i;
        out.push_back({Lexeme::Kind::mark, start, text.substr(start, 1)});
    }
    return out;
}

bool isFraction(std::string_view number) {
    return number.find('.') != std::string_view::npos && !(number.size() >= 2 && number[1] == 'x');
}

// Two numbers mean the same when they read to the same word, or when both
// are fractions whose values agree to the six decimals (relative to their
// size) that a listing prints of a float.
bool sameNumber(std::string_view written, std::string_view printed) {
    if (written == printed) return true;
    // Doubles are printed with an "l" after their digits.
    if (written.size() > 1 && printed.size() > 1 && written.back() == 'l' && printed.back() == 'l') {
        written.remove_suffix(1), printed.remove_suffix(1);
        if (!isFraction(written) || !isFraction(printed)) return false;
        if (!immediateTextReadsWhole(written) || !immediateTextReadsWhole(printed)) return false;
        const double a = parseDoubleText(written), b = parseDoubleText(printed);
        return a == b || std::fabs(a - b) <= 1e-6 * std::fmax(1.0, std::fabs(b));
    }
    if (!immediateTextReadsWhole(written) || !immediateTextReadsWhole(printed)) return false;
    if (parseImmediateText(written) == parseImmediateText(printed)) return true;
    if (!isFraction(written) || !isFraction(printed)) return false;
    const double a = std::strtod(std::string(written).c_str(), nullptr);
    const double b = std::strtod(std::string(printed).c_str(), nullptr);
    return std::fabs(a - b) <= 1e-6 * std::fmax(1.0, std::fabs(b));
}

// Spellings of a word that give the same tokens, as written and as
// printed: the constant-buffer prefix in either case, and the bare discard
// of older listings, which tests for nonzero (names that leave out
// "_aoffimmi" before their offsets: inWrittenOrder).
struct SameSpelling {
    std::string_view written, printed;
};

constexpr SameSpelling sameSpellings[] = {
    {"cb", "CB"},
    {"CB", "cb"},
    {"discard", "discard_nz"},
};

bool sameWord(std::string_view written, std::string_view printed) {
    if (written == printed) return true;
    for (const SameSpelling& same : sameSpellings) {
        if (written == same.written && printed == same.printed) return true;
    }
    return false;
}

bool same(const Lexeme& written, const Lexeme& printed) {
    if (written.kind != printed.kind) return false;
    switch (written.kind) {
        case Lexeme::Kind::word: return sameWord(written.text, printed.text);
        case Lexeme::Kind::number: return sameNumber(written.text, printed.text);
        case Lexeme::Kind::mark: return written.text == printed.text;
    }
    return false;
}

// Words our disassembler prints that a listing may leave out, for the
// same tokens: the interpolation mode that a pixel-shader system-value
// input has by default.
struct OptionalWord {
    std::string_view lineName;
    std::string_view word;
};

constexpr OptionalWord optionalWords[] = {
    {"dcl_input_ps_sgv", "constant"},
};

bool mayBeLeftOut(const std::vector<Lexeme>& printed, std::size_t j) {
    if (printed.empty() || printed[j].kind != Lexeme::Kind::word) return false;
    for (const OptionalWord& optional : optionalWords) {
        if (printed[0].text == optional.lineName && printed[j].text == optional.word) return true;
    }
    return false;
}

// The parenthesised groups that follow the name at `at`; returns where
// they end.
std::size_t groupsAt(std::string_view text, std::size_t at, std::vector<std::string_view>& groups) {
    while (at < text.size() && text[at] == '(') {
        const std::size_t close = text.find(')', at);
        if (close == std::string_view::npos) break;
        groups.push_back(text.substr(at, close + 1 - at));
        at = close + 1;
    }
    return at;
}

// The printed line spelled as the written one where both give the same
// tokens: an instruction's groups in the written order, and its name
// without "_aoffimmi" where the written name leaves it out before its
// offsets group (older releases: "sample_l_indexable(0,-1,0)(texture2d)(...)",
// "sample(0,-3,0)").
std::string inWrittenOrder(std::string_view written, std::string_view printed) {
    const std::size_t start = written.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string(printed);
    written.remove_prefix(start);
    const std::size_t writtenNameEnd = std::min(written.find_first_of("( "), written.size());
    const std::size_t printedNameEnd = std::min(printed.find_first_of("( "), printed.size());
    std::vector<std::string_view> writtenGroups, printedGroups;
    groupsAt(written, writtenNameEnd, writtenGroups);
    const std::size_t printedGroupsEnd = groupsAt(printed, printedNameEnd, printedGroups);
    if (printedGroups.empty()) return std::string(printed);

    const std::string_view writtenName = written.substr(0, writtenNameEnd);
    std::string name(printed.substr(0, printedNameEnd));
    constexpr std::string_view offsets = "_aoffimmi";
    if (const std::size_t at = name.find(offsets); at != std::string::npos && name != writtenName) {
        std::string without = name;
        without.erase(at, offsets.size());
        if (without == writtenName) name = std::move(without);
    }
    std::vector<std::string_view> ordered;
    if (writtenGroups.size() == printedGroups.size()) {
        std::vector<bool> taken(printedGroups.size(), false);
        for (const std::string_view group : writtenGroups) {
            const GroupKind kind = groupKind(group);
            for (std::size_t k = 0; k < printedGroups.size() && kind != GroupKind::unknown; ++k) {
                if (!taken[k] && groupKind(printedGroups[k]) == kind) {
                    taken[k] = true;
                    ordered.push_back(printedGroups[k]);
                    break;
                }
            }
        }
    }
    if (ordered.size() != printedGroups.size()) ordered = printedGroups;
    for (const std::string_view group : ordered) name += group;
    name += printed.substr(printedGroupsEnd);
    return name;
}

}  // namespace

std::optional<PrintedDifference> compareWithPrinted(std::string_view written, std::string_view printedText) {
    const std::string printed = inWrittenOrder(written, printedText);
    const std::vector<Lexeme> w = lexemes(written), p = lexemes(printed);
    std::size_t i = 0, j = 0;
    while (i < w.size() && j < p.size()) {
        if (same(w[i], p[j])) {
            ++i, ++j;
        } else if (mayBeLeftOut(p, j)) {
            ++j;
        } else {
            break;
        }
    }
    if (i == w.size() && j == p.size()) return std::nullopt;
    PrintedDifference difference;
    if (j == p.size()) {
        difference.kind = PrintedDifference::Kind::extra;
        difference.offset = w[i].offset;
        difference.length = w.back().offset + w.back().text.size() - w[i].offset;
    } else if (i == w.size()) {
        difference.kind = PrintedDifference::Kind::missing;
        difference.offset = w.empty() ? 0 : w.back().offset + w.back().text.size();
        difference.length = 1;
    } else {
        difference.offset = w[i].offset;
        difference.length = w[i].text.size();
        if (p[j].kind == Lexeme::Kind::mark && j + 1 < p.size() && same(w[i], p[j + 1])) {
            difference.kind = PrintedDifference::Kind::missingMark;
            difference.mark = p[j].text[0];
        }
    }
    return difference;
}

std::optional<std::string> printTokens(const TokenList& tokens, std::uint32_t versionToken) {
    std::string text;
    if (!disasm::appendOneInstruction(tokens.data(), tokens.size(), versionToken, text)) return std::nullopt;
    return text;
}

std::string printVersion(std::uint32_t versionToken) {
    std::string text;
    disasm::appendShaderModel(text, versionToken);
    return text;
}

}  // namespace tpfasm
