// What you wrote is what you get: a line as written against the text our
// disassembler prints for the tokens it assembled to. Blanks, line breaks,
// the digits of a number (numbers are compared by the value they denote)
// and spellings that give the same tokens (cb and CB) do not count; any
// other difference does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

struct PrintedDifference {
    enum class Kind {
        differs,  // the piece at `offset` is not what was printed there
        extra,    // the written text goes on after the printed text has ended
        missing,  // the printed text goes on after the written text has ended
        // The printed text has a mark (',', ')' and the like) where the
        // written text has none, and goes on as written after it: the
        // mark is missing before the piece at `offset`.
        missingMark,
    };
    Kind kind = Kind::differs;
    std::size_t offset = 0;  // in the written text
    std::size_t length = 0;
    char mark = 0;  // the missing mark
};

// nullopt when the two texts mean the same tokens.
std::optional<PrintedDifference> compareWithPrinted(std::string_view written, std::string_view printed);

// The text our disassembler prints for `tokens` (one instruction or one
// block, exactly) in a program of `versionToken`; nullopt when they are
// not one that prints.
std::optional<std::string> printTokens(const TokenList& tokens, std::uint32_t versionToken);

// "ps_5_0" and the like.
std::string printVersion(std::uint32_t versionToken);

}  // namespace tpfasm
