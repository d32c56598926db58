// tpfasm-tool assemble TEXT -o OUTPUT: a whole compiled shader made from a
// listing alone, its chunks from the comment header and the program.
#pragma once

#include <string>

#include "tool/subcommands.h"

namespace tpfasm::tool {

struct AssembleAloneOptions {
    std::string text;    // "-": the standard input
    std::string output;  // "-": the standard output
    bool permissive = false;
};

// Builds the container with every check, tells every diagnostic, writes
// OUTPUT only when there was no error (or `permissive`) and it reads
// back; then which chunks it holds. Returns the exit status.
int runAssembleAlone(const AssembleAloneOptions& options, const Streams& streams);

}  // namespace tpfasm::tool
