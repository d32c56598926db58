/*
 * Formats a finding as compiler-style text and gives the library's version string.
 */
#include "tpfasm/tpfasm.h"

namespace tpfasm::api {

std::string formatDiagnostic(const Diagnostic& d) {
    std::string text;
    if (!d.file.empty()) text += d.file + ":";
    if (d.line != 0) {
        text += std::to_string(d.line) + ":";
        if (d.column != 0) text += std::to_string(d.column) + ":";
    }
    if (!text.empty()) text += " ";
    switch (d.severity) {
        case Severity::error: text += "error: "; break;
        case Severity::warning: text += "warning: "; break;
        case Severity::note: text += "note: "; break;
    }
    return text + d.message;
}

const char* version() { return TPFASM_VERSION; }

}  // namespace tpfasm::api
