/*
 * Formats diagnostics for the console and finds the source lines they point at. linesNamed yields
 * one optional line for each diagnostic, and the diagnosticText that takes such a line does the
 * formatting; the overload that takes a LineList looks the line up and hands over to it. Lines and
 * columns count from 1, and 0 means there is none.
 */
#include "tool/diagnostic_text.h"

#include <algorithm>
#include <utility>

#include "base/split_lines.h"

namespace tpfasm::tool {

std::string diagnosticText(const std::string& file, const Diagnostic& d, const LineList& lines, bool asWarning) {
    std::optional<std::string_view> line;
    // A line number past the end is treated like 0 here: the message is shown without a source
    // line.
    if (d.line != 0 && d.line <= lines.size()) line = lines[d.line - 1];
    return diagnosticText(file, d, line, asWarning);
}

std::vector<std::optional<std::string_view>> linesNamed(const ByteBuffer& text,
                                                        const std::vector<Diagnostic>& diagnostics) {
    std::vector<std::optional<std::string_view>> named(diagnostics.size());
    std::vector<std::pair<std::size_t, std::size_t>> wanted;  // line, diagnostic
    for (std::size_t k = 0; k < diagnostics.size(); ++k)
        if (diagnostics[k].line != 0) wanted.emplace_back(diagnostics[k].line, k);
    // Sorting by line lets one forward walk serve them all; the index k puts each result back in
    // the diagnostics' order. Two diagnostics on one line share it, as the walk does not move for
    // the second.
    std::sort(wanted.begin(), wanted.end());
    LineViews lines(text.data(), text.size());
    std::string_view line;
    std::size_t number = 0;
    for (const auto& [want, k] : wanted) {
        while (number < want && lines.next(line)) ++number;
        // The text ended before this line. The wanted lines still to come are no smaller, so their
        // entries stay empty as well.
        if (number != want) break;
        named[k] = line;
    }
    return named;
}

std::string diagnosticText(const std::string& file, const Diagnostic& d, std::optional<std::string_view> shown,
                           bool asWarning) {
    std::string out = file;
    if (d.line != 0) out += ':' + std::to_string(d.line);
    if (d.line != 0 && d.column != 0) out += ':' + std::to_string(d.column);
    // A note stays a note in either mode; `asWarning` changes errors only.
    out += d.severity == Severity::note                    ? ": note: "
           : d.severity == Severity::error && !asWarning ? ": error: "
                                                         : ": warning: ";
    out += d.message;
    out += '\n';
    if (!shown || d.line == 0 || d.column == 0) return out;
    const std::string_view line = *shown;
    out += line;
    out += '\n';
    // The caret's line keeps the tabs of the line, so that it stands under
    // the piece however wide a tab is shown.
    const std::size_t column = std::min(d.column - 1, line.size());
    for (std::size_t i = 0; i < column; ++i) out += line[i] == '\t' ? '\t' : ' ';
    out += '^';
    // The underline stops at the end of the line: column 5 and length 10 on a line of 8 characters
    // leave room for 4, so one caret and three tildes. Past the end, or with length 0, the caret
    // stands alone.
    const std::size_t width = std::min(d.length, line.size() > column ? line.size() - column : 1);
    if (width > 1) out.append(width - 1, '~');
    out += '\n';
    return out;
}

}  // namespace tpfasm::tool
