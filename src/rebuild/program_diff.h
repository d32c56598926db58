// Finding the first line of an assembly text whose words differ from the
// program of the compiled shader it came from: the text is walked as the
// rebuild walks it, and the container's program in step with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

struct ProgramDifference {
    // 1-based line number; for a block, the line that opened it. One past
    // the last line when the program goes on after the text has ended.
    std::size_t lineNumber = 0;
    // The text that was encoded: the cleaned line, or a block's lines
    // joined by line feeds; empty past the end of the text.
    std::string text;
    // The container's words for that line (one instruction) and the words
    // the line encoded to.
    TokenList expected;
    TokenList produced;
};

enum class LiteralValues {
    compared,  // every word must agree
    ignored,   // the values after literal operand tokens and in constant buffers may differ
};

// The program words of the container's shader chunk. Throws
// std::invalid_argument("assembler: Bad shader binary") when the container
// has no shader chunk that lies inside it.
TokenList shaderProgramWords(const ByteBuffer& container);

// True when the two word sequences have the same length and agree in
// every word but the literal values: the words after a one-value (0x4001)
// or four-value (0x4002) literal operand token, and the values of an
// immediate constant buffer (0x1835, its length, then the values), as
// they stand in `expected`.
bool sameButForLiterals(const TokenList& expected, const TokenList& produced);

// A difference between a container and the one rebuilt from its text that
// the text cannot carry, when it is the whole difference.
enum class TextLimit {
    none,  // no such difference (the two are identical, or differ otherwise)
    // Operand tokens carry a modifier extension that names no modifier (the
    // word 1; some older compilers write it): the same program, which the
    // check takes as a match and the text, showing no modifier, leaves out.
    noOpOperandExtension,
    // The program holds a custom-data block that is no immediate constant
    // buffer (the listing shows "undecipherable custom data" or nothing):
    // the text cannot give its words back. No-op extensions may come too.
    customDataBlock,
};

// Which of those the whole difference between `original` and `rebuilt` (its
// program assembled from the original's text, put in place of the
// original's) is. Throws as shaderProgramWords does.
TextLimit textLimitOf(const ByteBuffer& original, const ByteBuffer& rebuilt);

// In words: "a no-op operand extension dropped", "the program holds a
// custom-data block the text cannot carry"; empty for none.
std::string_view textLimitReason(TextLimit limit);

// nullopt when every line gives the container's words for it and the
// program ends where the text does. A line that gives no word and stands
// where an instruction is missing is the one reported; other lines that
// give no word (markers, unknown lines that the program does not miss)
// are passed over. Throws as shaderProgramWords does.
std::optional<ProgramDifference> findFirstDifference(const ByteBuffer& text, const ByteBuffer& container,
                                                     LiteralValues literals = LiteralValues::compared);

}  // namespace tpfasm
