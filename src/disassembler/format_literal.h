// The text of literal values as the listing shows them: floats in fixed
// notation with six decimals, rounded on the exact binary value (half-up,
// or exact ties half-even as the release that printed the listing did);
// integers in decimal when small and as eight hex digits otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "disassembler/text_out.h"

#include "disassembler/opcode_table.h"
#include "disassembler/release_rules.h"

namespace tpfasm::disasm {

// Integers from -9999 to 9999 print in decimal, the rest as 0x%08x.
constexpr std::int32_t largestDecimalLiteral = 9999;

void appendFloat(TextOut& out, std::uint32_t bits, TieRounding ties = TieRounding::halfUp);
void appendDouble(TextOut& out, std::uint64_t bits, TieRounding ties = TieRounding::halfUp);
void appendInteger(TextOut& out, std::uint32_t bits);
void appendLargeDecimal(TextOut& out, std::uint64_t value);

char* writeLargeDecimal(char* to, std::uint64_t value);

// Writes the decimal digits of `value` (at most 20) at `to`; returns the end.
inline char* writeDecimal(char* to, std::uint64_t value) {
    if (value < 10) {
        *to = char('0' + value);
        return to + 1;
    }
    if (value < 100) {
        to[0] = char('0' + value / 10);
        to[1] = char('0' + value % 10);
        return to + 2;
    }
    return writeLargeDecimal(to, value);
}

// Register numbers and indices are nearly always one or two digits.
inline void appendUnsignedDecimal(TextOut& out, std::uint64_t value) {
    if (value < 10) {
        out.push_back(char('0' + value));
    } else if (value < 100) {
        const char two[2] = {char('0' + value / 10), char('0' + value % 10)};
        out.append(two, 2);
    } else {
        appendLargeDecimal(out, value);
    }
}
void appendSignedDecimal(TextOut& out, std::int64_t value);

// True when an untyped 32-bit value reads as a float: a normal exponent,
// or the pattern of -0.0.
constexpr bool untypedIsFloat(std::uint32_t bits) {
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    return (exponent != 0 && exponent != 0xFF) || bits == 0x80000000u;
}

// One 32-bit literal value in the form its operand's data type asks for.
void appendLiteralValue(TextOut& out, std::uint32_t bits, LiteralType type, TieRounding ties = TieRounding::halfUp);

}  // namespace tpfasm::disasm
