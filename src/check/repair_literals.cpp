#include "check/repair_literals.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <string_view>

#include "check/file_context.h"
#include "check/format_float.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using format::extendedFlag;
using format::makeCustomDataToken;
using format::makeLiteralToken;

// The reference tokens that announce literal values after them.
constexpr std::uint32_t blockMarker = makeCustomDataToken(format::customDataImmediateConstantBuffer);
// A shader message ("printf "text", l(1.5), r0.x"): its literals follow the
// quoted text, which may hold any characters.
constexpr std::uint32_t messageOpcode = makeCustomDataToken(format::customDataShaderMessage);
constexpr std::uint32_t scalarMarker = makeLiteralToken(format::operandImmediate32, format::componentsOne);
constexpr std::uint32_t vectorMarker = makeLiteralToken(format::operandImmediate32, format::componentsFour);
// Double literals: one value of two words, or two.
constexpr std::uint32_t doubleScalarMarker = makeLiteralToken(format::operandImmediate64, format::componentsOne);
constexpr std::uint32_t doubleVectorMarker = makeLiteralToken(format::operandImmediate64, format::componentsFour);
static_assert(blockMarker == 0x00001835 && scalarMarker == 0x00004001 && vectorMarker == 0x00004002);
// An opcode, operand or extended token with its extended flag is followed
// by an extended token: a literal that carries a modifier or a precision
// ("-l(1.0)", "l(1) {min16f}") has its extension between its operand token
// and its values, and no extension is a marker, though one may hold the
// same bits (min16f's precision token is 0x00004001, a texel offset of
// (0,2,0) too).

constexpr auto npos = std::string::npos;

// The first `needle` in `text` at or after `from`: the first character
// found by memchr, the few after it compared in place.
[[gnu::always_inline]] inline std::size_t findIn(std::string_view text, std::string_view needle, std::size_t from) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const std::size_t rest = needle.size() - 1;
    for (const char* at = begin + from; at + rest < end;) {
        const void* found = std::memchr(at, needle[0], std::size_t(end - rest - at));
        if (found == nullptr) return npos;
        const char* const candidate = static_cast<const char*>(found);
        std::size_t k = 1;
        while (k <= rest && candidate[k] == needle[k]) ++k;
        if (k > rest) return std::size_t(candidate - begin);
        at = candidate + 1;
    }
    return npos;
}

// The text a walk repairs, built once from left to right: the line is read
// where it stands, and each replaced value is written after the unchanged
// text before it. Positions are those of the edited text, as the walk sees
// them. A replaced value holds none of the
// characters that a search looks for, so a search that starts inside the
// last value written finds what a search from its end in the line finds.
// A search from further back (only a constant buffer's first search, from
// the start of the line, can be one, and only after an earlier value was
// replaced) or a value that would hold a searched character cannot be
// answered that way: the text written so far and the rest of the line then
// become one copy, which the walk goes on editing in place.
class RepairedText {
public:
    RepairedText(std::string_view line, std::string& built) : line_(line), built_(built) { built_.clear(); }

    std::size_t size() const { return inPlace_ ? built_.size() : line_.size() + shift_; }
    char at(std::size_t p) const { return inPlace_ ? built_[p] : line_[inLine(p)]; }
    // The last `c` of the line, before any edit; npos when there is none.
    std::size_t lastInLine(char c) const { return line_.rfind(c); }

    [[gnu::always_inline]] std::size_t find(std::string_view needle, std::size_t from) {
        if (!inPlace_ && from < valueStart_) editInPlace();
        if (inPlace_) return built_.find(needle, from);
        const std::size_t lineFrom = inLine(from);
        std::size_t found;
        if (needle == ",") {
            // A value's comma is most often the one that ended the value
            // before it: the last comma found is kept, for every search
            // that starts between that search and it.
            if (!(commaFrom_ <= lineFrom && lineFrom <= commaAt_)) {
                commaFrom_ = lineFrom;
                commaAt_ = findIn(line_, needle, lineFrom);
            }
            found = commaAt_;
        } else {
            found = findIn(line_, needle, lineFrom);
        }
        return found == npos ? npos : found + shift_;
    }

    // Puts `value` in place of [start, end); returns the end of the new text.
    // A float literal holds no searched character (digits, signs, points,
    // "E" and the words of the special values); any other value is looked
    // at first.
    std::size_t replace(std::size_t start, std::size_t end, std::string_view value, bool floatLiteral) {
        if (!inPlace_ && (start < valueEnd_ || (!floatLiteral && holdsSearched(value)))) editInPlace();
        if (inPlace_) {
            built_.replace(start, end - start, value);
            return start + value.size();
        }
        const std::size_t lineStart = start - shift_;
        const std::size_t lineEnd = end - shift_;
        built_.append(line_.data() + copied_, lineStart - copied_);
        built_.append(value);
        copied_ = lineEnd;
        shift_ = shift_ + value.size() - (lineEnd - lineStart);
        valueStart_ = start;
        valueEnd_ = start + value.size();
        return valueEnd_;
    }

    // The whole text, repaired.
    std::string_view finish() {
        if (!inPlace_) built_.append(line_.substr(copied_));
        return built_;
    }

private:
    // Whether `value` holds a character that starts a searched text
    // (",", ")", "}", "{ ", "l(", "d(", "l").
    static bool holdsSearched(std::string_view value) {
        return value.find_first_of(",)}{ld") != std::string_view::npos;
    }

    // Where position `p` of the edited text reads the line: past the last
    // value written, shifted by what the values changed in length; inside
    // it, at the end of the value it replaced.
    [[gnu::always_inline]] std::size_t inLine(std::size_t p) const { return p >= valueEnd_ ? p - shift_ : copied_; }

    // The edited text as one copy: what is written so far and the rest of
    // the line.
    void editInPlace() {
        built_.append(line_.substr(copied_));
        inPlace_ = true;
    }

    std::string_view line_;
    std::string& built_;
    std::size_t copied_ = 0;      // the line is written up to here
    std::size_t shift_ = 0;       // edited position less line position past the last value (modulo 2^64)
    std::size_t valueStart_ = 0;  // the last value written, in edited positions
    std::size_t valueEnd_ = 0;
    std::size_t commaFrom_ = npos;  // the last search for a comma in the line, and what it found
    std::size_t commaAt_ = npos;
    bool inPlace_ = false;        // the text is whole in `built_`, edited there
};

class LiteralWalk {
public:
    LiteralWalk(RepairedText& text, std::span<const std::uint32_t> reference, std::span<const std::uint32_t> encoded,
                FileContext& context)
        : text_(text), ref_(reference), enc_(encoded), context_(context) {}

    bool run() {
        std::size_t i = 0;
        // A message's values are looked for past its text's closing quote.
        if (!ref_.empty() && ref_[0] == messageOpcode) {
            const std::size_t quote = text_.lastInLine('"');
            if (quote != npos) pos_ = quote;
        }
        while (i < ref_.size()) {
            const std::uint32_t token = ref_[i];
            const std::uint32_t operand = extendedFlag.set(token, 0);
            if (token == blockMarker && i + 1 < ref_.size()) {
                i = block(i + 1);
                continue;
            }
            // The values follow the literal's extended tokens, if any.
            const std::size_t values = extendedFlag.in(token) ? afterExtensions(i) : i + 1;
            const std::size_t left = values <= ref_.size() ? ref_.size() - values : 0;
            if (operand == scalarMarker && left >= 1) i = scalar(i, values);
            else if (operand == vectorMarker && left >= 4) i = vector(i, values);
            else if (operand == doubleScalarMarker && left >= 2) i = doubles(i, values, 1);
            else if (operand == doubleVectorMarker && left >= 4) i = doubles(i, values, 2);
            else i = extendedFlag.in(token) ? extensions(i) : ordinary(i);
        }
        return allEqual_;
    }

private:
    bool differs(std::size_t i) const { return i >= enc_.size() || ref_[i] != enc_[i]; }

    std::size_t ordinary(std::size_t i) {
        if (differs(i)) allEqual_ = false;
        return i + 1;
    }

    // The index past the extended tokens that follow token `i`: each with
    // the extended bit is followed by one more.
    std::size_t afterExtensions(std::size_t i) const {
        std::size_t next = i + 1;
        while (next < ref_.size() && extendedFlag.in(ref_[next])) ++next;
        return next + 1;
    }

    // Token `i` and the extended tokens after it, compared as they are.
    std::size_t extensions(std::size_t i) {
        const std::size_t end = std::min(afterExtensions(i), ref_.size());
        for (std::size_t t = i; t < end; ++t) ordinary(t);
        return end;
    }

    [[gnu::always_inline]] std::size_t find(std::string_view needle, std::size_t from) {
        if (from == npos || from > text_.size()) return npos;
        return text_.find(needle, from);
    }

    // After a comma, a value starts past one blank.
    std::size_t valueStartAfter(std::size_t comma) const {
        return (comma + 1 < text_.size() && text_.at(comma + 1) == ' ') ? comma + 2 : comma + 1;
    }

    // Rewrites [start, end) with the literal of reference token i; returns
    // the end of the new text.
    std::size_t replace(std::size_t start, std::size_t end, std::size_t i) {
        return text_.replace(start, end, formatFloatLiteral(ref_[i], context_), true);
    }
    // A value that could not be placed in the text: the rest of its literal
    // is compared token by token and left as written.
    void unplaced(std::size_t from, std::size_t to) {
        for (std::size_t t = from; t < to; ++t) ordinary(t);
    }

    // The first value of a vector whose "{ " or "l(" stands at `open`; it
    // ends at the first comma. False when the comma is missing.
    bool firstValue(std::size_t open, std::size_t t) {
        const std::size_t end = find(",", open + 1);
        if (end == npos) return false;
        if (differs(t)) {
            replace(open + 2, end, t);
            pos_ = open + 2;
        } else {
            pos_ = open;
        }
        return true;
    }

    // A value after a comma, ending at the next `closer`. A repaired last
    // value of an immediate operand leaves the position at its ")".
    bool laterValue(std::size_t t, std::string_view closer, bool positionAtEnd) {
        const std::size_t comma = find(",", pos_ + 1);
        const std::size_t end = find(closer, comma == npos ? npos : comma + 1);
        if (end == npos) return false;
        const std::size_t start = valueStartAfter(comma);
        if (differs(t)) {
            const std::size_t newEnd = replace(start, end, t);
            pos_ = positionAtEnd ? newEnd : start;
        } else {
            pos_ = comma;
        }
        return true;
    }

    // An immediate constant buffer: L holds the block's length, four values
    // per vector follow it.
    std::size_t block(std::size_t L) {
        const std::int32_t declared = std::int32_t(ref_[L] - 2u) / 4;
        const std::size_t vectors = declared > 0 ? std::size_t(declared) : 0;
        const std::size_t fit = (ref_.size() - L - 1) / 4;
        const std::size_t valuesEnd = L + 1 + 4 * (vectors < fit ? vectors : fit);
        const std::size_t first = find("{ { ", 0);
        bool placed = first != npos;
        if (placed) pos_ = first;
        std::size_t t = L + 1;
        while (placed && t < valuesEnd) {
            const std::size_t component = (t - L - 1) % 4;
            if (component == 0) {
                const std::size_t open = find("{ ", pos_ + 1);
                placed = open != npos && firstValue(open, t);
            } else {
                placed = laterValue(t, component == 3 ? "}" : ",", false);
            }
            if (placed) ++t;
        }
        unplaced(t, valuesEnd);
        // Vectors that the tokens do not hold in full: what is left is
        // compared as it is and ends the walk.
        if (vectors > fit) {
            unplaced(valuesEnd, ref_.size());
            return ref_.size();
        }
        return valuesEnd;
    }

    // A literal's operand token at `i`, its value at `v` (after any extended
    // tokens, which are compared as they are).
    std::size_t scalar(std::size_t i, std::size_t v) {
        unplaced(i, v);
        const std::size_t open = find("l(", pos_ + 1);
        const std::size_t end = find(")", open);
        if (end == npos) {
            unplaced(v, v + 1);
        } else if (differs(v)) {
            replace(open + 2, end, v);
            pos_ = open + 2;
        } else {
            pos_ = open;
        }
        return v + 1;
    }

    std::size_t vector(std::size_t i, std::size_t v) {
        unplaced(i, v);
        const std::size_t open = find("l(", pos_ + 1);
        const std::size_t last = v + 3;
        bool placed = open != npos;
        std::size_t t = v;
        while (placed && t <= last) {
            if (t == v) placed = firstValue(open, t);
            else placed = laterValue(t, t == last ? ")" : ",", t == last);
            if (placed) ++t;
        }
        unplaced(t, last + 1);
        return last + 1;
    }

    // "d(1.500000l, 0.000000l)": each value ends at its "l". A value whose
    // six decimals do not hold its bits is written in the shortest text
    // that reads back to them.
    std::size_t doubles(std::size_t i, std::size_t v, unsigned count) {
        unplaced(i, v);
        const std::size_t last = v + 2 * count - 1;
        const std::size_t open = find("d(", pos_ + 1);
        std::size_t start = open == npos ? npos : open + 2;
        std::size_t t = v;
        for (; t < last && start != npos; t += 2) {
            std::size_t end = find("l", start);
            if (end == npos) break;
            if (differs(t) || differs(t + 1)) {
                end = text_.replace(start, end, shortestDouble(ref_[t], ref_[t + 1]), false);
            }
            pos_ = end;
            const std::size_t comma = find(",", end);
            start = t + 2 < last && comma != npos ? valueStartAfter(comma) : npos;
        }
        unplaced(t, last + 1);
        return last + 1;
    }

    static std::string shortestDouble(std::uint32_t low, std::uint32_t high) {
        const double value = std::bit_cast<double>((std::uint64_t(high) << 32) | low);
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, written.ptr);
    }

    RepairedText& text_;
    std::span<const std::uint32_t> ref_;
    std::span<const std::uint32_t> enc_;
    FileContext& context_;
    std::size_t pos_ = 0;
    bool allEqual_ = true;
};

}  // namespace

bool appendRepairedLiterals(std::string_view line, std::span<const std::uint32_t> reference,
                            std::span<const std::uint32_t> encoded, FileContext& context, ByteBuffer& out) {
    // The context's: a line costs no allocation for it once it has grown
    // to the longest.
    RepairedText text(line, context.repaired);
    const bool passes = LiteralWalk(text, reference, encoded, context).run();
    appendText(out, text.finish());
    return passes;
}

}  // namespace tpfasm
