#include "tool/diagnostic_text.h"

#include <algorithm>

namespace tpfasm::tool {

std::string diagnosticText(const std::string& file, const Diagnostic& d, const LineList& lines, bool asWarning) {
    std::string out = file;
    if (d.line != 0) out += ':' + std::to_string(d.line);
    if (d.line != 0 && d.column != 0) out += ':' + std::to_string(d.column);
    out += d.severity == Severity::error && !asWarning ? ": error: " : ": warning: ";
    out += d.message;
    out += '\n';
    if (d.line == 0 || d.line > lines.size() || d.column == 0) return out;
    const std::string& line = lines[d.line - 1];
    out += line;
    out += '\n';
    // The caret's line keeps the tabs of the line, so that it stands under
    // the piece however wide a tab is shown.
    const std::size_t column = std::min(d.column - 1, line.size());
    for (std::size_t i = 0; i < column; ++i) out += line[i] == '\t' ? '\t' : ' ';
    out += '^';
    const std::size_t width = std::min(d.length, line.size() > column ? line.size() - column : 1);
    if (width > 1) out.append(width - 1, '~');
    out += '\n';
    return out;
}

}  // namespace tpfasm::tool
