// Literal values spelt as a listing prints them: rounded to six decimals
// (or to seventeen significant digits, as the platform's listing writes
// large values). A text that spells a reference's values so stands for
// them; an edited line that still does, yet reads as another value, moves
// a constant its user did not mean to move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tpfasm {

struct ShortLiteral {
    std::size_t offset = 0;  // of the value's spelling in the text
    std::size_t length = 0;
    std::string exact;  // the reference's value, spelt so that it reads back to its bits
};

// How the literal values of `text` (a line, or a block's lines joined by
// line feeds), which assembled to `encoded`, stand to those of `reference`,
// the words of the instruction it stands for or took the place of.
struct LiteralSpellings {
    // Every word but the literal values agrees, and each value of the
    // reference was found in the text.
    bool otherWordsAgree = false;
    // Values that differ although the text spells them as a listing
    // rounds the reference's value, in text order.
    std::vector<ShortLiteral> printedShort;
    // Values that differ and are spelt otherwise (written anew).
    std::size_t rewritten = 0;
};

LiteralSpellings compareLiterals(std::string_view text, std::span<const std::uint32_t> encoded,
                                 std::span<const std::uint32_t> reference);

// True when the text is the reference printed: the same words but for
// values that it spells as a listing rounds the reference's.
bool spellsReferenceAsPrinted(std::string_view text, std::span<const std::uint32_t> encoded,
                              std::span<const std::uint32_t> reference);

// Whether `written` (as "0.333333", or "1.000000l" for a double) is the
// value `exact` stands for (a spelling that reads back to a float's bits,
// or with "l" to a double's) as a listing prints it: rounded to six
// decimals, or to seventeen significant digits when it has more (ties
// either way). Only plain decimals with six decimals qualify: other
// spellings were typed, and mean what they say.
bool roundsTo(std::string_view written, std::string_view exact);

}  // namespace tpfasm
