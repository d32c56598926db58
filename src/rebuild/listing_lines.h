// What the lines of a listing are, as the listing walk reads them: which
// lines carry no program text, and how an immediate-constant-buffer block
// opens and closes.
#pragma once

#include <string_view>

#include "format/keywords.h"

namespace tpfasm::listing {

// A "#line" marker of a debug listing (a source position, at the start of
// the line or indented in the level-9 part): no program text, so skipped
// like a comment line.
inline bool isLineMarker(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string_view::npos && line.substr(first).starts_with("#line");
}

// A shader message ("printf "{ {", r0.x") is one line, whatever its text
// holds.
inline bool isShaderMessage(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::string_view rest = line.substr(first);
    for (const format::Keyword& kind : format::shaderMessageKinds) {
        if (rest.starts_with(kind.text) && rest.substr(kind.text.size()).starts_with(" \"")) return true;
    }
    return false;
}

inline bool opensBlock(std::string_view line) {
    return line.find("{ {") != std::string_view::npos && !isShaderMessage(line);
}

inline bool closesBlock(std::string_view line) { return line.find("} }") != std::string_view::npos; }

// A block of one row, printed on one line: "{ {" and after it "} }".
inline bool isWholeBlock(std::string_view line) {
    const std::size_t open = line.find("{ {");
    return open != std::string_view::npos && line.find("} }", open + 3) != std::string_view::npos &&
           !isShaderMessage(line);
}

}  // namespace tpfasm::listing
