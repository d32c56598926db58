// Where a line's text begins, for the columns of diagnostics.
#pragma once

#include <cstddef>
#include <string>

namespace tpfasm::api {

// The 1-based column of the first character of `line` that is no blank;
// 1 for a blank line.
inline std::size_t firstColumn(const std::string& line) {
    const std::size_t at = line.find_first_not_of(" \t");
    return at == std::string::npos ? 1 : at + 1;
}

}  // namespace tpfasm::api
