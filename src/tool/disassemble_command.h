// tpfasm-tool disassemble: the checked text of compiled shaders, or with
// --raw the disassembler's text alone.
#pragma once

#include <string>

#include "tool/subcommands.h"

namespace tpfasm::tool {

struct DisassembleOptions {
    std::string container;  // "-": the standard input
    std::string output;     // empty or "-": the standard output
    bool raw = false;       // the disassembler's text, unchecked and uncleaned
};

// Reads the container, disassembles (and checks) it and writes the text to
// OUTPUT. Nothing is written on failure. Returns the exit status.
int runDisassemble(const DisassembleOptions& options, const Streams& streams);

// The name of the text of `container` in a folder given with -o: its file
// name with the extension replaced by ".txt".
std::string textNameInFolder(const std::string& container);

}  // namespace tpfasm::tool
