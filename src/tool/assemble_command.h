// tpfasm-tool assemble: one text file into a copy of its compiled shader.
#pragma once

#include <string>

#include "tool/subcommands.h"

namespace tpfasm::tool {

struct AssembleOptions {
    std::string text;       // "-": the standard input
    std::string container;  // "-": the standard input
    std::string output;     // "-": the standard output
    // Errors are told as warnings and OUTPUT is written as the lenient rules
    // give it (never a container that does not read back).
    bool permissive = false;
    // Every line is assembled from its text; no instruction of CONTAINER
    // keeps its words.
    bool fromText = false;
};

// Reads both files, assembles with every check (the lines that stand for
// instructions of CONTAINER untouched keep their words, unless `fromText`),
// tells every diagnostic, and writes OUTPUT only when there was no error
// (or `permissive`) and the result reads back; then how many instructions
// were kept and how many assembled. Returns the exit status.
int runAssemble(const AssembleOptions& options, const Streams& streams);

}  // namespace tpfasm::tool
