// What the lines of a listing are, as the two walks over it (the rebuild
// and the check) read them: which lines carry no program text, and how an
// immediate-constant-buffer block opens and closes.
#pragma once

#include <string_view>

namespace tpfasm::listing {

// A "#line" marker of a debug listing (a source position, at the start of
// the line or indented in the level-9 part): no program text, so skipped
// like a comment line.
inline bool isLineMarker(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string_view::npos && line.substr(first).starts_with("#line");
}

inline bool opensBlock(std::string_view line) { return line.find("{ {") != std::string_view::npos; }

inline bool closesBlock(std::string_view line) { return line.find("} }") != std::string_view::npos; }

// A block of one row, printed on one line: "{ {" and after it "} }".
inline bool isWholeBlock(std::string_view line) {
    const std::size_t open = line.find("{ {");
    return open != std::string_view::npos && line.find("} }", open + 3) != std::string_view::npos;
}

// Where an instruction's text ends: before a comment after it ("  // ..."
// in debug listings), without the blanks in front of the comment.
inline std::size_t codeEnd(std::string_view line) {
    std::size_t end = line.find("//");
    if (end == std::string_view::npos) end = line.size();
    while (end > 0 && line[end - 1] == ' ') --end;
    return end;
}

}  // namespace tpfasm::listing
