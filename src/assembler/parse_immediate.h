// The 32-bit word that one literal value text stands for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tpfasm {

// Tried in order: the four non-finite spellings, "0x" and a hexadecimal
// bit pattern, a decimal fraction (any text with a ".", rounded once to
// the nearest float, ties to even), else the saturated leading decimal
// integer.
std::uint32_t parseImmediate(std::string text);

class NoteScope;

// The same, for a piece of a longer text; why it does not read whole is
// noted in `notes` (unless none).
std::uint32_t parseImmediateText(std::string_view text, NoteScope* notes = nullptr);

// The decimal number at the start of `text` (as a fraction is read: blanks,
// a sign, digits with a point, an exponent) rounded once to the nearest
// double, ties to even; infinities past the range, zero for no number.
double parseDoubleText(std::string_view text);

// True when the rule that reads `text` reads all of it and keeps its
// value: one of the non-finite spellings, "0x" and one to eight
// hexadecimal digits, a fraction read whole, or an integer that does not
// saturate. A text for which this is false has a value, but not the one
// it shows.
bool immediateTextReadsWhole(std::string_view text);

}  // namespace tpfasm
