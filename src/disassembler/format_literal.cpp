#include "disassembler/format_literal.h"

#include <array>

namespace tpfasm::disasm {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendUnsigned128(TextOut& out, unsigned __int128 value) {
    if ((value >> 64) == 0) {
        appendUnsignedDecimal(out, std::uint64_t(value));
        return;
    }
    char buffer[40];
    int n = 0;
    do {
        buffer[n++] = char('0' + unsigned(value % 10));
        value /= 10;
    } while (value != 0);
    while (n > 0) out.push_back(buffer[--n]);
}

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes "[-]integer.ffffff" for a value already scaled by 10^6 and
// rounded, into a local buffer first: one append per literal.
void appendScaled(TextOut& out, bool negative, std::uint64_t scaled) {
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    std::uint32_t fraction = std::uint32_t(scaled % 1000000u);
    std::uint64_t integer = scaled / 1000000u;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t two = fraction % 100;
        fraction /= 100;
        *--p = digitPairs[2 * two + 1];
        *--p = digitPairs[2 * two];
    }
    *--p = '.';
    do {
        *--p = char('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);
    if (negative) *--p = '-';
    out.append(p, std::size_t(end - p));
}

void appendSixDecimals(TextOut& out, std::uint32_t fraction) {
    const std::uint32_t high = fraction / 10000, middle = (fraction / 100) % 100, low = fraction % 100;
    const char text[7] = {'.', digitPairs[2 * high], digitPairs[2 * high + 1], digitPairs[2 * middle],
                          digitPairs[2 * middle + 1], digitPairs[2 * low], digitPairs[2 * low + 1]};
    out.append(text, 7);
}

// Digits of mantissa * 2^exponent (exponent >= 0), of any size: the
// value is built in 32-bit limbs and divided down by 10^9.
void appendBigInteger(TextOut& out, std::uint64_t mantissa, unsigned exponent) {
    std::array<std::uint32_t, 40> limbs{};
    unsigned used = 0;
    const unsigned word = exponent / 32;
    const unsigned bit = exponent % 32;
    unsigned __int128 shifted = (unsigned __int128)mantissa << bit;
    for (unsigned i = 0; i < 4 && word + i < limbs.size(); ++i) {
        limbs[word + i] = std::uint32_t(shifted >> (32 * i));
        if (limbs[word + i] != 0) used = word + i + 1;
    }
    std::array<std::uint32_t, 40> groups{};  // base 10^9, least significant first
    unsigned groupCount = 0;
    while (used > 0) {
        std::uint64_t remainder = 0;
        for (unsigned i = used; i-- > 0;) {
            const std::uint64_t cur = (remainder << 32) | limbs[i];
            limbs[i] = std::uint32_t(cur / 1000000000u);
            remainder = cur % 1000000000u;
        }
        groups[groupCount++] = std::uint32_t(remainder);
        while (used > 0 && limbs[used - 1] == 0) --used;
    }
    if (groupCount == 0) {
        out.push_back('0');
        return;
    }
    appendUnsignedDecimal(out, groups[groupCount - 1]);
    for (unsigned g = groupCount - 1; g-- > 0;) {
        char digits[9];
        std::uint32_t v = groups[g];
        for (int i = 8; i >= 0; --i) {
            digits[i] = char('0' + v % 10);
            v /= 10;
        }
        out.append(digits, 9);
    }
}

// mantissa * 2^exponent with six decimals, half-up on the exact value.
void appendFixed(TextOut& out, bool negative, std::uint64_t mantissa, int exponent) {
    if (negative) out.push_back('-');
    if (exponent >= 0) {
        if (exponent <= 64) appendUnsigned128(out, (unsigned __int128)mantissa << exponent);
        else appendBigInteger(out, mantissa, unsigned(exponent));
        out.append(".000000");
        return;
    }
    const unsigned shift = unsigned(-exponent);
    // mantissa < 2^53, so mantissa * 10^6 < 2^73: beyond a shift of 74
    // the value is below half a millionth and rounds to zero.
    const unsigned __int128 scaled = (unsigned __int128)mantissa * 1000000u;
    unsigned __int128 rounded = 0;
    if (shift < 75) rounded = (scaled + ((unsigned __int128)1 << (shift - 1))) >> shift;
    if ((rounded >> 64) == 0) {
        // Every float and most doubles: plain 64-bit division.
        appendScaled(out, false, std::uint64_t(rounded));
        return;
    }
    appendUnsigned128(out, rounded / 1000000u);
    appendSixDecimals(out, std::uint32_t(rounded % 1000000u));
}

}  // namespace

char* writeDecimal(char* to, std::uint64_t value) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *to++ = digits[--n];
    return to;
}

void appendLargeDecimal(TextOut& out, std::uint64_t value) {
    char buffer[20];
    out.append(buffer, std::size_t(writeDecimal(buffer, value) - buffer));
}

void appendSignedDecimal(TextOut& out, std::int64_t value) {
    if (value < 0) {
        out.push_back('-');
        appendUnsignedDecimal(out, 0 - std::uint64_t(value));
    } else {
        appendUnsignedDecimal(out, std::uint64_t(value));
    }
}

void appendFloat(TextOut& out, std::uint32_t bits) {
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int e = -149;
    if (exponent != 0) {
        mantissa |= 0x800000;
        e = int(exponent) - 150;
    }
    if (e < 0) {
        // The usual case, below 2^24: mantissa * 10^6 < 2^44 fits 64 bits,
        // and past a shift of 44 the value rounds to zero.
        const unsigned shift = unsigned(-e);
        const std::uint64_t scaled = std::uint64_t(mantissa) * 1000000u;
        const std::uint64_t rounded = shift < 45 ? (scaled + (std::uint64_t(1) << (shift - 1))) >> shift : 0;
        appendScaled(out, negative, rounded);
        return;
    }
    appendFixed(out, negative, mantissa, e);
}

void appendDouble(TextOut& out, std::uint64_t bits) {
    const bool negative = (bits >> 63) != 0;
    const std::uint32_t exponent = std::uint32_t(bits >> 52) & 0x7FF;
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    int e = -1074;
    if (exponent != 0) {
        mantissa |= std::uint64_t(1) << 52;
        e = int(exponent) - 1075;
    }
    appendFixed(out, negative, mantissa, e);
}

void appendInteger(TextOut& out, std::uint32_t bits) {
    const std::int32_t value = std::int32_t(bits);
    if (value >= -largestDecimalLiteral && value <= largestDecimalLiteral) {
        appendSignedDecimal(out, value);
        return;
    }
    char hex[10] = {'0', 'x'};
    for (int i = 0; i < 8; ++i) hex[2 + i] = hexDigits[(bits >> (28 - 4 * i)) & 0xF];
    out.append(hex, 10);
}

void appendLiteralValue(TextOut& out, std::uint32_t bits, LiteralType type) {
    switch (type) {
        case LiteralType::floating:
            // Infinities and NaNs have no float text here: their bits show.
            if (((bits >> 23) & 0xFF) == 0xFF) appendInteger(out, bits);
            else appendFloat(out, bits);
            return;
        case LiteralType::untyped:
            if (untypedIsFloat(bits)) appendFloat(out, bits);
            else appendInteger(out, bits);
            return;
        case LiteralType::integer:
        case LiteralType::doubles:
            appendInteger(out, bits);
            return;
    }
}

}  // namespace tpfasm::disasm
