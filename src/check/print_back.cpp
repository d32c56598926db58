#include "check/print_back.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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
    if (!immediateTextReadsWhole(written) || !immediateTextReadsWhole(printed)) return false;
    if (parseImmediateText(written) == parseImmediateText(printed)) return true;
    if (!isFraction(written) || !isFraction(printed)) return false;
    const double a = std::strtod(std::string(written).c_str(), nullptr);
    const double b = std::strtod(std::string(printed).c_str(), nullptr);
    return std::fabs(a - b) <= 1e-6 * std::fmax(1.0, std::fabs(b));
}

// Spellings of a word that give the same tokens, as written and as
// printed: the constant-buffer prefix in either case, and the bare discard
// of older listings, which tests for nonzero (and, in sameWord, texel
// offsets written after a plain name).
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
    // Texel offsets after a plain name: "sample(0,1,0)" of older listings.
    constexpr std::string_view offsets = "_aoffimmi";
    if (printed.size() == written.size() + offsets.size() && printed.starts_with(written) &&
        printed.ends_with(offsets)) {
        return true;
    }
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

}  // namespace

std::optional<PrintedDifference> compareWithPrinted(std::string_view written, std::string_view printed) {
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
