// tpfasm-tool disassemble: the checked text of one compiled shader, or with
// --raw the disassembler's text alone.
#pragma once

#include <iosfwd>
#include <string>

#include "tool/commands.h"

namespace tpfasm::tool {

inline constexpr const char* disassembleUsage = "usage: tpfasm-tool disassemble [--raw] CONTAINER [-o OUTPUT]";

struct DisassembleOptions {
    std::string container;
    std::string output;  // empty: standard output
    bool raw = false;    // the disassembler's text, unchecked and uncleaned
};

struct ParsedDisassemble {
    DisassembleOptions options;
    bool help = false;
    std::string error;  // empty when the arguments are usable
};

// The arguments after "disassemble": one path, "-o OUTPUT" and "--raw" in
// any order; "--help" (or "-h") asks for the usage.
ParsedDisassemble parseDisassembleArguments(const Arguments& args);

// Reads the container, disassembles (and checks) it and writes the text to
// OUTPUT or `out`. Nothing is written on failure. Returns the exit status.
int runDisassemble(const DisassembleOptions& options, std::ostream& out, std::ostream& err);

// The subcommand with its arguments; messages go to `out` and `err`.
int runDisassemble(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace tpfasm::tool
