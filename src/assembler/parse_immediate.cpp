#include "assembler/parse_immediate.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <string_view>
#include <system_error>

#include "assembler/encode_notes.h"
#include "assembler/text_integer.h"

namespace tpfasm {

namespace {

// The four spellings the platform prints for values that are not finite.
struct NonFiniteText {
    std::string_view text;
    std::uint32_t bits;
};

constexpr NonFiniteText nonFiniteTexts[] = {
    {"-1.#IND0000", 0xFFC00000u},
    {"1.#INF0000", 0x7F800000u},
    {"-1.#INF0000", 0xFF800000u},
    {"-1.#QNAN000", 0xFFC10000u},
};

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The hexadecimal digits after "0x" up to the first other character. More
// digits than a word holds saturate to 0xFFFFFFFF; no digit at all gives 0.
std::uint32_t parseHexPattern(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = hexDigitValue(c);
        if (d < 0) break;
        value = value * 16 + std::uint64_t(d);
        if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal exponent of the first significant digit of a number that
// from_chars found out of range: positive means too large, else too small.
bool outOfRangeIsHuge(std::string_view number) {
    long long exponent = 0;
    bool seenPoint = false, seenSignificant = false;
    long long integerDigits = 0, zerosAfterPoint = 0;
    std::size_t i = 0;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (isDigit(c)) {
            if (c != '0') seenSignificant = true;
            if (!seenPoint) {
                if (seenSignificant) ++integerDigits;
            } else if (!seenSignificant) {
                ++zerosAfterPoint;
            }
        } else {
            break;
        }
    }
    // Position of the first significant digit relative to the point.
    const long long leadingPosition = integerDigits > 0 ? integerDigits : -zerosAfterPoint;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
        for (; i < number.size() && isDigit(number[i]); ++i) {
            if (exponent < 100000) exponent = exponent * 10 + (number[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    return leadingPosition + exponent > 0;
}

// Nearest double, then nearest float (ties to even); magnitudes past the
// float range become infinities.
float toNearestFloat(double value) {
    // FLT_MAX plus half its unit in the last place: from here on the nearest
    // float is the infinity (the tie goes to the even neighbour, infinity).
    constexpr double overflowEdge = 0x1.ffffffp127;
    if (std::fabs(value) >= overflowEdge) return value > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(value);
}

std::uint32_t parseDecimalFraction(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::string_view number = text.substr(i);
    // Only digits and the point may start the number: from_chars would also
    // take "inf" and "nan", which this text form does not have.
    double value = 0.0;
    if (!number.empty() && (isDigit(number[0]) || number[0] == '.')) {
        const auto result =
            std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range) {
            value = outOfRangeIsHuge(number) ? INFINITY : 0.0;
        } else if (result.ec != std::errc()) {
            value = 0.0;
        }
    }
    if (negative) value = -value;
    return std::bit_cast<std::uint32_t>(toNearestFloat(value));
}

}  // namespace

bool immediateTextReadsWhole(std::string_view text) {
    for (const NonFiniteText& entry : nonFiniteTexts) {
        if (text == entry.text) return true;
    }
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'x') {
        const std::string_view digits = text.substr(2);
        if (digits.empty() || digits.size() > 8) return false;
        for (char c : digits) {
            if (hexDigitValue(c) < 0) return false;
        }
        return true;
    }
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::string_view number = text.substr(i);
    if (number.empty() || !(isDigit(number[0]) || number[0] == '.')) return false;
    if (text.find('.') != std::string_view::npos) {
        double value = 0.0;
        const auto result =
            std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
        return result.ec == std::errc() && result.ptr == number.data() + number.size();
    }
    for (char c : number) {
        if (!isDigit(c)) return false;
    }
    const std::int64_t limit = text[0] == '-' ? (std::int64_t(1) << 31) : INT32_MAX;
    std::int64_t magnitude = 0;
    for (char c : number) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return false;
    }
    return true;
}

namespace {

std::uint32_t readByRules(std::string_view text) {
    for (const NonFiniteText& entry : nonFiniteTexts) {
        if (text == entry.text) return entry.bits;
    }
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'x') return parseHexPattern(text.substr(2));
    if (text.find('.') != std::string_view::npos) return parseDecimalFraction(text);
    return leadingInteger(text);
}

void noteUnreadable(std::string_view text) {
    if (immediateTextReadsWhole(text)) return;
    if (text.empty()) return noteReason(text, "missing literal value");
    char bits[16];
    std::snprintf(bits, sizeof bits, "0x%08x", readByRules(text));
    noteReason(text, "unreadable literal value " + quoted(text) + " (the lenient rules read " + bits + ")");
}

}  // namespace

std::uint32_t parseImmediate(std::string text) { return parseImmediateText(text); }

std::uint32_t parseImmediateText(std::string_view text) {
    if (notesWanted()) noteUnreadable(text);
    return readByRules(text);
}

}  // namespace tpfasm
