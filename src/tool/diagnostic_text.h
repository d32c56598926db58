// A diagnostic as the console shows it: "FILE:LINE:COLUMN: error: what",
// then the line and a caret under the piece at fault.
#pragma once

#include <string>

#include "check/diagnostic.h"
#include "base/types.h"

namespace tpfasm::tool {

// `lines` are the text's lines (to show the one at fault); `asWarning`
// shows an error as a warning (the lenient mode).
std::string diagnosticText(const std::string& file, const Diagnostic& d, const LineList& lines, bool asWarning = false);

}  // namespace tpfasm::tool
