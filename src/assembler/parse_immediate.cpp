#include "assembler/parse_immediate.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>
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

// The number that a fraction's text spells: optional leading white space,
// an optional sign, then digits with a point and an optional exponent.
struct FractionText {
    bool negative = false;
    std::string_view number;  // empty when no digit or point starts it
};

FractionText fractionText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    FractionText out;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out.negative = text[i++] == '-';
    // Only digits and the point may start the number: from_chars would also
    // take "inf" and "nan", which this text form does not have.
    if (i < text.size() && (isDigit(text[i]) || text[i] == '.')) out.number = text.substr(i);
    return out;
}

// The magnitude in `number` rounded once to the nearest T, ties to even;
// infinity past T's range, zero below half its smallest value or when
// nothing reads.
template <typename T>
T nearestMagnitude(std::string_view number) {
    T value = 0;
    if (number.empty()) return value;
    const auto result =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) return outOfRangeIsHuge(number) ? std::numeric_limits<T>::infinity() : T(0);
    return result.ec == std::errc() ? value : T(0);
}

// Whether a non-negative double lies exactly halfway between two
// neighbouring floats (or between the largest float and the next power of
// two, where rounding meets infinity): its mantissa is then an odd
// multiple of the bit below the float's last place, 2^28 for normal
// floats and higher for subnormal ones.
bool isFloatHalfway(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int(bits >> 52);
    if (biased == 0 || biased >= 0x3FF + 128) return false;
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    constexpr int smallestNormalFloat = 0x3FF - 126;
    const int below = biased >= smallestNormalFloat ? 28 : 28 + (smallestNormalFloat - biased);
    if (below > 52) return false;
    return (mantissa & ((std::uint64_t(1) << below) - 1)) == 0 && ((mantissa >> below) & 1) == 1;
}

// The float nearest to the decimal value. The nearest double rounded once
// more gives it, unless that double lies exactly halfway between two
// floats: the decimal may lie a little on either side of it (or on it),
// and rounding the halfway double to even could pick the wrong float. The
// float is then read straight from the digits.
std::uint32_t parseDecimalFraction(std::string_view text) {
    const FractionText fraction = fractionText(text);
    const double nearest = nearestMagnitude<double>(fraction.number);
    float value = 0;
    if (isFloatHalfway(nearest)) {
        value = nearestMagnitude<float>(fraction.number);
    } else {
        // FLT_MAX plus half its unit in the last place (a halfway double
        // itself): beyond it the nearest float is the infinity.
        constexpr double overflowEdge = 0x1.ffffffp127;
        value = nearest > overflowEdge ? INFINITY : static_cast<float>(nearest);
    }
    return std::bit_cast<std::uint32_t>(fraction.negative ? -value : value);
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

void noteUnreadable(std::string_view text, NoteScope* notes) {
    if (immediateTextReadsWhole(text)) return;
    if (text.empty()) return noteReason(notes, text, "missing literal value");
    char bits[16];
    std::snprintf(bits, sizeof bits, "0x%08x", readByRules(text));
    noteReason(notes, text, "unreadable literal value " + quoted(text) + " (the lenient rules read " + bits + ")");
}

}  // namespace

std::uint32_t parseImmediate(std::string text) { return parseImmediateText(text); }

double parseDoubleText(std::string_view text) {
    const FractionText fraction = fractionText(text);
    const double value = nearestMagnitude<double>(fraction.number);
    return fraction.negative ? -value : value;
}

std::uint32_t parseImmediateText(std::string_view text, NoteScope* notes) {
    if (notes) noteUnreadable(text, notes);
    return readByRules(text);
}

}  // namespace tpfasm
