// Two programs compared instruction by instruction, as a line diff compares
// their listings: an instruction is the same only when its words are, so
// two lines that print alike (a literal printed short) but hold other words
// differ, and two that print differently never match by their text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "rebuild/reference_alignment.h"
#include "rebuild/sequence_match.h"

namespace tpfasm {

// A program and what our disassembler prints for each of its instructions;
// instruction 0 is the version word, printed as the shader-model line.
struct ListedProgram {
    TokenList program;
    std::vector<ReferenceInstruction> instructions;
    std::vector<std::string> texts;  // a block's lines joined by line feeds
    // The 1-based line of each in the program's listing, whose first line
    // is the shader-model line.
    std::vector<std::size_t> lines;
    std::size_t lineCount = 0;

    std::span<const std::uint32_t> words(std::size_t i) const {
        return std::span<const std::uint32_t>(program).subspan(instructions[i].offset, instructions[i].length);
    }
};

ListedProgram listProgram(TokenList program);

struct ProgramComparison {
    ListedProgram a, b;
    std::vector<MatchedPair> same;  // instructions whose words agree, in order
    // The instructions that differ: for each stretch between two that agree,
    // the more of its two sides.
    std::size_t differing = 0;
};

ProgramComparison comparePrograms(TokenList a, TokenList b);

// The first stretch that differs: its first instruction of each side (none
// when the stretch holds none of that side), and the line of each in its
// listing (where the stretch stands when it holds none).
struct FirstDifference {
    std::optional<std::size_t> a, b;
    std::size_t lineA = 0, lineB = 0;
};
std::optional<FirstDifference> firstDifference(const ProgramComparison& comparison);

// The comparison as `diff -u` shows the two listings ("--- nameA",
// "+++ nameB", hunks of `context` lines around each change with the
// listings' line numbers). Under each removed or added instruction stand
// its words, as a comment of the listing's kind that the hunk counts leave
// out: "//   words 5: 3eaaaaab" for the words that differ from those of
// the instruction it replaces or is replaced by (of the same length), all
// of them otherwise. Empty when the programs are the same.
std::string unifiedDiff(const ProgramComparison& comparison, std::string_view nameA, std::string_view nameB,
                        std::size_t context = 3);

}  // namespace tpfasm
