/*
 * Prints the bit patterns of literals as decimal or hexadecimal text, with appendLiteralValue
 * choosing between float and integer form by the literal's type. Floats with a negative binary
 * exponent are scaled by 10^6 and rounded in 64-bit arithmetic; larger floats and all doubles go
 * through appendFixed, which works exactly on a BigNumber. Both paths work on the magnitude and
 * write the sign separately, give six decimals, and round exact ties up or to even as TieRounding
 * asks. Text goes straight to the TextOut, and no state is kept between calls.
 */
#include "disassembler/format_literal.h"

#include <array>

namespace tpfasm::disasm {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// The two digits of n, from 0 to 99, stand at 2 * n and 2 * n + 1, so six decimals take three
// lookups.
constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes "[-]integer.ffffff" for a value already scaled by 10^6 and
// rounded, straight into the output: at most 1 + 20 + 7 characters.
void appendScaled(TextOut& out, bool negative, std::uint64_t scaled) {
    // For scaled = 1500000 the integer part is 1 and the fraction 500000, split into the pairs 50,
    // 00 and 00: "1.500000". The sign is a separate argument, so a negative value that rounds to
    // zero still prints "-0.000000".
    char* p = out.beginWrite(32);
    if (negative) *p++ = '-';
    p = writeDecimal(p, scaled / 1000000u);
    const std::uint32_t fraction = std::uint32_t(scaled % 1000000u);
    const std::uint32_t high = fraction / 10000, middle = (fraction / 100) % 100, low = fraction % 100;
    p[0] = '.';
    p[1] = digitPairs[2 * high];
    p[2] = digitPairs[2 * high + 1];
    p[3] = digitPairs[2 * middle];
    p[4] = digitPairs[2 * middle + 1];
    p[5] = digitPairs[2 * low];
    p[6] = digitPairs[2 * low + 1];
    out.endWrite(p + 7);
}

void appendSixDecimals(TextOut& out, std::uint32_t fraction) {
    const std::uint32_t high = fraction / 10000, middle = (fraction / 100) % 100, low = fraction % 100;
    const char text[7] = {'.', digitPairs[2 * high], digitPairs[2 * high + 1], digitPairs[2 * middle],
                          digitPairs[2 * middle + 1], digitPairs[2 * low], digitPairs[2 * low + 1]};
    out.append(text, 7);
}

// An unsigned integer of up to 1,280 bits in 32-bit limbs, least
// significant first: enough for a double's mantissa shifted to its
// largest exponent, with the few operations exact decimal text needs.
struct BigNumber {
    // Limbs at and above `used` are zero. addPowerOfTwo depends on this, as it may add to a limb
    // beyond the used ones.
    std::array<std::uint32_t, 40> limbs{};
    unsigned used = 0;

    static BigNumber shifted(std::uint64_t value, unsigned shift) {
        BigNumber n;
        const unsigned word = shift / 32, bit = shift % 32;
        // The value shifted by `bit` spans up to three limbs. The top one is made by two shifts
        // because a single shift by 64 - bit would be undefined for bit 0.
        const std::uint32_t parts[3] = {std::uint32_t(value << bit),
                                        std::uint32_t(bit == 0 ? value >> 32 : value >> (32 - bit)),
                                        std::uint32_t(bit == 0 ? 0 : (value >> 32) >> (32 - bit))};
        for (unsigned i = 0; i < 3 && word + i < n.limbs.size(); ++i) n.limbs[word + i] = parts[i];
        n.trim(word + 3);
        return n;
    }
    // Sets `used` to the highest nonzero limb below `from`, plus one; `from` must therefore lie
    // above every limb that may be nonzero. Zero ends with `used` at 0.
    void trim(unsigned from) {
        used = from < limbs.size() ? from : unsigned(limbs.size());
        while (used > 0 && limbs[used - 1] == 0) --used;
    }
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (unsigned i = 0; i < used; ++i) {
            // Cannot overflow: the largest product plus the largest carry is still below 2^64.
            const std::uint64_t cur = std::uint64_t(limbs[i]) * factor + carry;
            limbs[i] = std::uint32_t(cur);
            carry = cur >> 32;
        }
        if (carry != 0 && used < limbs.size()) limbs[used++] = std::uint32_t(carry);
    }
    void addPowerOfTwo(unsigned bit) {
        unsigned i = bit / 32;
        std::uint64_t carry = std::uint64_t(1) << (bit % 32);
        for (; carry != 0 && i < limbs.size(); ++i) {
            const std::uint64_t cur = std::uint64_t(limbs[i]) + carry;
            limbs[i] = std::uint32_t(cur);
            carry = cur >> 32;
        }
        trim(i > used ? i : used);
    }
    // Whether the bits below `shift` are exactly half of 2^shift.
    bool halfBelow(unsigned shift) const {
        // Needs shift of at least 1. For shift 35 the half bit is bit 34: limb 0 must be zero, and
        // the low three bits of limb 1 must be exactly 4.
        const unsigned top = shift - 1;
        for (unsigned i = 0; i < used && i * 32 <= top; ++i) {
            const unsigned lowBits = top - i * 32;  // bits of this limb below the half bit
            const std::uint32_t want = lowBits < 32 ? std::uint32_t(1) << lowBits : 0;
            const std::uint32_t mask = lowBits < 32 ? (want << 1) - 1 : ~std::uint32_t(0);
            if ((limbs[i] & mask) != want) return false;
        }
        // If the number ends below the limb that holds the half bit, that bit is zero and there is
        // no tie.
        return used * 32 > top;
    }
    void shiftRight(unsigned shift) {
        const unsigned word = shift / 32, bit = shift % 32;
        // Going upwards is what makes this work in place: each step reads only limbs at or above
        // the one it writes.
        for (unsigned i = 0; i < used; ++i) {
            const std::uint64_t low = i + word < used ? limbs[i + word] : 0;
            const std::uint64_t high = i + word + 1 < used ? limbs[i + word + 1] : 0;
            limbs[i] = std::uint32_t(((high << 32) | low) >> bit);
        }
        trim(used > word ? used - word : 0);
    }
    // Divides in place; returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (unsigned i = used; i-- > 0;) {
            // The remainder is below the divisor, so each quotient fits in one limb.
            const std::uint64_t cur = (remainder << 32) | limbs[i];
            limbs[i] = std::uint32_t(cur / divisor);
            remainder = cur % divisor;
        }
        trim(used);
        return std::uint32_t(remainder);
    }
};

// The decimal digits of `n` (consumed).
void appendBigNumber(TextOut& out, BigNumber n) {
    std::array<std::uint32_t, 48> groups{};  // base 10^9, least significant first
    unsigned count = 0;
    // The loop runs at least once, so that zero yields one group and prints "0".
    do {
        groups[count++] = n.divide(1000000000u);
    } while (n.used > 0 && count < groups.size());
    appendUnsignedDecimal(out, groups[count - 1]);
    // Groups below the first are padded to nine digits: 1234567890123 splits into 1234 and
    // 567890123, and a lower group of 5 must print as 000000005.
    for (unsigned g = count - 1; g-- > 0;) {
        char digits[9];
        std::uint32_t v = groups[g];
        for (int i = 8; i >= 0; --i) {
            digits[i] = char('0' + v % 10);
            v /= 10;
        }
        out.append(digits, 9);
    }
}

// mantissa * 2^exponent with six decimals, on the exact value.
void appendFixed(TextOut& out, bool negative, std::uint64_t mantissa, int exponent, TieRounding ties) {
    if (negative) out.push_back('-');
    // With no negative power of two the value is an integer, so its decimals are zeros and nothing
    // needs rounding.
    if (exponent >= 0) {
        appendBigNumber(out, BigNumber::shifted(mantissa, unsigned(exponent)));
        out.append(".000000");
        return;
    }
    const unsigned shift = unsigned(-exponent);
    // mantissa < 2^53, so mantissa * 10^6 < 2^73: past a shift of 74 the
    // value is below half a millionth and rounds to zero.
    if (shift > 74) {
        out.append("0.000000");
        return;
    }
    BigNumber scaled = BigNumber::shifted(mantissa, 0);
    scaled.multiply(1000000u);
    // Has to be tested before the half is added, which changes the very bits it looks at.
    const bool tie = ties == TieRounding::halfEven && scaled.halfBelow(shift);
    scaled.addPowerOfTwo(shift - 1);
    scaled.shiftRight(shift);
    // Half-up made a tie odd: half-even takes the even one below.
    if (tie && scaled.used > 0) scaled.limbs[0] &= ~std::uint32_t(1);
    const std::uint32_t fraction = scaled.divide(1000000u);
    appendBigNumber(out, scaled);
    appendSixDecimals(out, fraction);
}

}  // namespace

// Writes the digits without a terminator and returns the position after the last. The caller
// provides the room: up to 20 characters, the length of 2^64 - 1.
char* writeLargeDecimal(char* to, std::uint64_t value) {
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
        // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude 2^63
        // has no signed form.
        appendUnsignedDecimal(out, 0 - std::uint64_t(value));
    } else {
        appendUnsignedDecimal(out, std::uint64_t(value));
    }
}

void appendFloat(TextOut& out, std::uint32_t bits, TieRounding ties) {
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    std::uint32_t mantissa = bits & 0x7FFFFF;
    // Exponent 0 marks zero and the subnormals, which have no implicit leading bit and share the
    // scale 2^-149. For 1.0 the exponent field is 127, so e is -23 and the mantissa 2^23; scaling
    // and shifting gives 1000000, printed as "1.000000".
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
        if (shift >= 45) {
            appendScaled(out, negative, 0);
            return;
        }
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        std::uint64_t rounded = (scaled + half) >> shift;
        // The mask picks out the bits that the shift drops; a tie is when they equal exactly half.
        if (ties == TieRounding::halfEven && (scaled & ((half << 1) - 1)) == half) rounded &= ~std::uint64_t(1);
        appendScaled(out, negative, rounded);
        return;
    }
    appendFixed(out, negative, mantissa, e, ties);
}

void appendDouble(TextOut& out, std::uint64_t bits, TieRounding ties) {
    const bool negative = (bits >> 63) != 0;
    const std::uint32_t exponent = std::uint32_t(bits >> 52) & 0x7FF;
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    // As in appendFloat, with a 52-bit fraction: subnormals share the scale 2^-1074, and other
    // values get the implicit bit.
    int e = -1074;
    if (exponent != 0) {
        mantissa |= std::uint64_t(1) << 52;
        e = int(exponent) - 1075;
    }
    appendFixed(out, negative, mantissa, e, ties);
}

// Values within largestDecimalLiteral of zero print as signed decimals, the others as their raw
// bits in eight hexadecimal digits, highest first.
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

void appendLiteralValue(TextOut& out, std::uint32_t bits, LiteralType type, TieRounding ties) {
    switch (type) {
        case LiteralType::floating:
            // Infinities and NaNs have no float text here: their bits show.
            if (((bits >> 23) & 0xFF) == 0xFF) appendInteger(out, bits);
            else appendFloat(out, bits, ties);
            return;
        case LiteralType::untyped:
            if (untypedIsFloat(bits)) appendFloat(out, bits, ties);
            else appendInteger(out, bits);
            return;
        case LiteralType::integer:
        // One 32-bit word is not a whole double, so it shows as an integer here; appendDouble
        // needs all 64 bits.
        case LiteralType::doubles:
            appendInteger(out, bits);
            return;
    }
}

}  // namespace tpfasm::disasm
