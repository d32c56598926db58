// A diagnostic as the console shows it: "FILE:LINE:COLUMN: error: what",
// then the line and a caret under the piece at fault.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/diagnostic.h"
#include "base/types.h"

namespace tpfasm::tool {

// `line` is the text's line at fault, to show with a caret (none: the
// message alone); `asWarning` shows an error as a warning (the lenient
// mode).
std::string diagnosticText(const std::string& file, const Diagnostic& d, std::optional<std::string_view> line,
                           bool asWarning = false);

// The same with all the text's lines.
std::string diagnosticText(const std::string& file, const Diagnostic& d, const LineList& lines, bool asWarning = false);

// The lines of `text` (split as splitLines splits it) that the diagnostics
// name, one for each diagnostic, in their order: views into `text`, found
// in one walk over it, so that a text of a million lines does not become
// a million strings to show a few of them.
std::vector<std::optional<std::string_view>> linesNamed(const ByteBuffer& text,
                                                        const std::vector<Diagnostic>& diagnostics);

}  // namespace tpfasm::tool
