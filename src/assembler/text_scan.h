// Finding a character in the short texts the assembler cuts lines into.
// Pieces and operands are a few characters long, so a plain loop beats a
// library call per search.
#pragma once

#include <cstddef>
#include <string_view>

namespace tpfasm {

// The position of the first `c` at or after `from`, or npos.
constexpr std::size_t findChar(std::string_view text, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == c) return i;
    }
    return std::string_view::npos;
}

// The text from its first character that is not a blank on; empty when it
// holds blanks only.
constexpr std::string_view withoutLeadingBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    return text.substr(i);
}

}  // namespace tpfasm
