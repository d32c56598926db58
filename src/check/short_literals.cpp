#include "check/short_literals.h"

#include <charconv>
#include <cmath>

#include "check/file_context.h"
#include "check/repair_literals.h"

namespace tpfasm {

namespace {

struct Piece {
    std::size_t offset;
    std::string_view text;
};

// The text cut at blanks, line feeds, commas, parentheses and braces: a
// literal value is one piece, and the repair, which rewrites values only,
// leaves every other piece as it stands.
std::vector<Piece> pieces(std::string_view text) {
    constexpr std::string_view cuts = " \n,(){}";
    std::vector<Piece> out;
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(cuts, at);
        if (at == std::string_view::npos) break;
        std::size_t end = text.find_first_of(cuts, at);
        if (end == std::string_view::npos) end = text.size();
        out.push_back({at, text.substr(at, end - at)});
        at = end;
    }
    return out;
}

constexpr std::size_t listingDecimals = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A double's "l" after its digits.
std::string_view withoutDoubleMark(std::string_view s) { return s.ends_with('l') ? s.substr(0, s.size() - 1) : s; }


// The places of a plain decimal "[-]D+.D*": digits before and after the
// point, the significant ones; false for any other form.
struct DecimalForm {
    std::size_t decimals = 0;
    int significant = 0;  // digits from the first that is not 0
    int magnitude = 0;    // the power of ten of the first significant digit
};

bool readDecimalForm(std::string_view s, DecimalForm& form) {
    if (s.starts_with('-')) s.remove_prefix(1);
    const std::size_t point = s.find('.');
    if (point == std::string_view::npos || point == 0) return false;
    int leading = -1, digitsBeforeFirst = 0, count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i == point) continue;
        if (!isDigit(s[i])) return false;
        ++count;
        if (leading < 0 && s[i] != '0') leading = count;
        if (leading < 0) ++digitsBeforeFirst;
    }
    form.decimals = s.size() - point - 1;
    form.significant = leading < 0 ? 0 : count - digitsBeforeFirst;
    form.magnitude = int(point) - 1 - digitsBeforeFirst;
    return true;
}

template <typename Number>
bool readNumber(std::string_view s, Number& value) {
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

// The value an exact spelling stands for: a double's ("...l") as it reads,
// a 32-bit float's as the float it reads back to (its shortest spelling
// need not be its exact value).
bool readExact(std::string_view s, double& value) {
    if (s.ends_with('l')) return readNumber(s.substr(0, s.size() - 1), value);
    float f = 0;
    if (!readNumber(s, f)) return false;
    value = f;
    return true;
}

}  // namespace

bool roundsTo(std::string_view written, std::string_view exact) {
    DecimalForm form;
    double w = 0, e = 0;
    if (!readExact(exact, e)) return false;
    written = withoutDoubleMark(written);
    // The listing writes six decimals; a spelling with other digits was
    // typed, and means what it says.
    if (!readDecimalForm(written, form) || form.decimals != listingDecimals || !readNumber(written, w)) return false;
    if (std::signbit(w) != std::signbit(e) && w != 0) return false;
    // One unit of the last written place; past seventeen significant
    // digits the listing writes zeros, so the unit is the seventeenth's.
    double unit = std::pow(10.0, -double(form.decimals));
    if (form.significant > 17) unit = std::max(unit, std::pow(10.0, double(form.magnitude - 16)));
    // Half a unit, ties either way; a little more for the rounding of w.
    return std::fabs(w - e) <= unit * 0.5 * (1 + 1e-9);
}

LiteralSpellings compareLiterals(std::string_view text, std::span<const std::uint32_t> encoded,
                                 std::span<const std::uint32_t> reference) {
    LiteralSpellings out;
    if (encoded.size() != reference.size()) return out;
    // The text with every value that differs from the reference's written
    // as the reference's exact value: the two then differ only there.
    ByteBuffer repairedBytes;
    FileContext context;
    out.otherWordsAgree = appendRepairedLiterals(text, reference, encoded, context, repairedBytes);
    const std::string_view repaired(reinterpret_cast<const char*>(repairedBytes.data()), repairedBytes.size());
    if (repaired == text) return out;
    const std::vector<Piece> written = pieces(text), exact = pieces(repaired);
    if (written.size() != exact.size()) {
        out.otherWordsAgree = false;
        return out;
    }
    for (std::size_t k = 0; k < written.size(); ++k) {
        if (written[k].text == exact[k].text) continue;
        if (roundsTo(written[k].text, exact[k].text)) {
            out.printedShort.push_back({written[k].offset, written[k].text.size(), std::string(exact[k].text)});
        } else {
            ++out.rewritten;
        }
    }
    return out;
}

bool spellsReferenceAsPrinted(std::string_view text, std::span<const std::uint32_t> encoded,
                              std::span<const std::uint32_t> reference) {
    const LiteralSpellings spellings = compareLiterals(text, encoded, reference);
    return spellings.otherWordsAgree && spellings.rewritten == 0;
}

}  // namespace tpfasm
