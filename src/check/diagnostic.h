// One finding about a text, as an assembler reports it: where, how bad,
// and what is wrong; with notes that point at the other lines the finding
// is about (the table row a declaration disagrees with).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tpfasm {

enum class Severity { error, warning, note };

struct Diagnostic {
    std::size_t line = 0;    // 1-based; 0 when it is about the text as a whole
    std::size_t column = 0;  // 1-based byte column in the line; 0 when none
    Severity severity = Severity::error;
    std::string message;
    std::size_t length = 1;  // how many bytes from `column` on are at fault
    // Told right after this one, each at its own line (severity note).
    std::vector<Diagnostic> notes;
};

// The diagnostics as they are shown: each followed by its notes.
inline std::vector<Diagnostic> withNotes(const std::vector<Diagnostic>& diagnostics) {
    std::vector<Diagnostic> shown;
    shown.reserve(diagnostics.size());
    for (const Diagnostic& d : diagnostics) {
        shown.push_back(d);
        shown.back().notes.clear();
        for (const Diagnostic& note : d.notes) shown.push_back(note);
    }
    return shown;
}

}  // namespace tpfasm
