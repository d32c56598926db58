// One finding about a text, as an assembler reports it: where, how bad,
// and what is wrong.
#pragma once

#include <cstddef>
#include <string>

namespace tpfasm {

enum class Severity { error, warning };

struct Diagnostic {
    std::size_t line = 0;    // 1-based; 0 when it is about the text as a whole
    std::size_t column = 0;  // 1-based byte column in the line; 0 when none
    Severity severity = Severity::error;
    std::string message;
    std::size_t length = 1;  // how many bytes from `column` on are at fault
};

}  // namespace tpfasm
