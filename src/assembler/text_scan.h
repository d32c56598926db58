// Finding a character in the short texts the assembler cuts lines into.
// Pieces and operands are a few characters long, so a plain loop beats a
// library call per search.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text_words.h"

namespace tpfasm {

// The position of the first `c` at or after `from`, or npos.
constexpr std::size_t findChar(std::string_view text, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == c) return i;
    }
    return std::string_view::npos;
}

// The text from its first character that is not a blank on; empty when it
// holds blanks only. Eight bytes a step: the bodies of nested blocks are
// indented by many blanks.
inline std::string_view withoutLeadingBlanks(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        // The lowest set bit lies in the first byte that is no blank.
        if (const std::uint64_t other = words::load(text.data() + i) ^ words::repeated(' '))
            return text.substr(i + std::size_t(std::countr_zero(other)) / 8);
    }
    while (i < text.size() && text[i] == ' ') ++i;
    return text.substr(i);
}

}  // namespace tpfasm
