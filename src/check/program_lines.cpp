/*
 * Stores each line's numbers narrowed to 32 bits, its text and its wrong flag under one index, and
 * finds lines by binary search.
 */
#include "check/program_lines.h"

#include <algorithm>
#include <stdexcept>

namespace tpfasm {

void ProgramLines::add(const ProgramLine& line) {
    // Tested before the casts below, which would silently wrap.
    if (line.wordOffset > UINT32_MAX || line.line > UINT32_MAX)
        throw std::length_error("assembler: a program of 4 GiB or more is not checked");
    lines_.push_back({std::uint32_t(line.wordOffset), std::uint32_t(line.line), texts_.keep(line.text)});
    wrong_.push_back(line.wrong);
}

ProgramLine ProgramLines::operator[](std::size_t k) const {
    const Stored& s = lines_[k];
    return {s.wordOffset, s.line, texts_[s.text], wrong_[k]};
}

std::size_t ProgramLines::firstAfter(std::size_t position) const {
    // Relies on offsets never falling: for 0, 2, 2, 5, position 2 gives index 3, past both equal
    // ones.
    const auto it = std::upper_bound(lines_.begin(), lines_.end(), position,
                                     [](std::size_t p, const Stored& s) { return p < s.wordOffset; });
    return std::size_t(it - lines_.begin());
}

}  // namespace tpfasm
