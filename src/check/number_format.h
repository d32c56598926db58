// Our own printing of floating-point values for literal texts. The texts
// must be the same on every platform and runtime, so they are made here
// from the exact binary value, never by the C library's printf:
//  - the digits come from the value rounded half up to 17 significant
//    digits; a form that needs fewer rounds those 17 half up again at its
//    next digit, a form that needs more writes 0 after the 17th;
//  - the scientific form has an upper-case E, a sign and at least three
//    exponent digits (1.000000000E+000);
//  - infinities and not-a-number values print a word in place of the digits
//    (1.#INF, 1.#IND, 1.#QNAN), the point after the leading 1, and zeros
//    up to the precision.
#pragma once

#include <array>
#include <string>

namespace tpfasm {

// A value ready for printing: its sign and its digits rounded to 17
// significant ones, or the kind of word it prints as.
struct PrintableNumber {
    enum class Kind { finite, infinity, indefinite, quietNan };
    Kind kind = Kind::finite;
    bool negative = false;
    // Significant digits as characters, no leading zero; none for zero.
    // Room for the leading digits that the rounding looks at.
    std::array<char, 28> digits{};
    int digitCount = 0;
    int exponent = 0;  // digits[0] stands at the place 10^exponent
};

PrintableNumber printableNumber(double value);

// Like "%.<precision>E".
std::string formatScientific(const PrintableNumber& number, int precision);
std::string formatScientific(double value, int precision);

// Like "%.<precision>f".
std::string formatFixed(const PrintableNumber& number, int precision);
std::string formatFixed(double value, int precision);

}  // namespace tpfasm
