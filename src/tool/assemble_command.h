// tpfasm-tool assemble: one text file into a copy of its compiled shader.
#pragma once

#include <string>

#include "tool/subcommands.h"

namespace tpfasm::tool {

struct AssembleOptions {
    std::string text;       // "-": the standard input
    std::string container;  // "-": the standard input
    std::string output;     // "-": the standard output
    bool strict = false;    // lines without an encoding are errors, not warnings
};

// Reads both files, rebuilds, names every line that gave no encoding, and
// writes OUTPUT only when everything succeeded. Returns the exit status.
int runAssemble(const AssembleOptions& options, const Streams& streams);

}  // namespace tpfasm::tool
