// The lines of an assembled program, in program order, as the validator
// reads them: where each line's words begin, the file's line, its text and
// whether it was found wrong. Kept in 16 bytes and a bit each, in blocks
// that are never moved: a text of the shortest lines has a line for every
// four bytes, and a record of a line's own (its text a view, its numbers
// 64-bit, in one vector grown by doubling) weighed ten times the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "rebuild/assemble_text.h"

namespace tpfasm {

// One line, as the validator reads it.
struct ProgramLine {
    std::size_t wordOffset = 0;
    std::size_t line = 0;  // 1-based
    // The line (a block: its lines joined by line feeds), held by the
    // lines it was read from.
    std::string_view text;
    // The line was found wrong: its words (none, maybe) need not be what it
    // means, and what the lines after it hold is read from the next line on.
    bool wrong = false;
};

class ProgramLines {
public:
    ProgramLines() = default;
    // `file` is the text the lines come from; it must outlive them. A text
    // that is not part of it is copied.
    explicit ProgramLines(const ByteBuffer& file) : texts_(file) {}

    // After the lines added so far: its words begin at or after theirs.
    // Its text is kept (std::length_error past 4 GiB of places, as
    // KeptTexts says, or of words).
    void add(const ProgramLine& line);

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    ProgramLine operator[](std::size_t k) const;
    std::size_t wordOffset(std::size_t k) const { return lines_[k].wordOffset; }
    bool wrong(std::size_t k) const { return wrong_[k]; }

    // The first line whose words begin after `position` (size() when none).
    std::size_t firstAfter(std::size_t position) const;

private:
    struct Stored {
        std::uint32_t wordOffset;
        std::uint32_t line;
        KeptText text;
    };
    KeptTexts texts_;
    std::deque<Stored> lines_;
    std::vector<bool> wrong_;
};

}  // namespace tpfasm
