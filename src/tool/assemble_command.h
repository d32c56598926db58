// tpfasm-tool assemble: one text file into a copy of its compiled shader.
#pragma once

#include <iosfwd>

#include "tool/command_line.h"

namespace tpfasm::tool {

// Reads both files, rebuilds, names every line that gave no encoding, and
// writes OUTPUT only when everything succeeded. Returns the exit status.
int runAssemble(const AssembleOptions& options, std::ostream& err);

// The subcommand with its arguments; messages go to `out` and `err`.
int runAssemble(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace tpfasm::tool
