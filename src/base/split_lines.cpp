/*
 * Collects the views of one LineViews walk into strings that can outlive the bytes.
 */
#include "base/split_lines.h"

namespace tpfasm {

LineList splitLines(const std::uint8_t* data, std::size_t length) {
    LineList lines;
    LineViews views(data, length);
    for (std::string_view line; views.next(line);) lines.emplace_back(line);
    return lines;
}

}  // namespace tpfasm
