// The command line of tpfasm-tool: which subcommand, and the options of
// the assemble subcommand.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tool/commands.h"

namespace tpfasm::tool {

inline constexpr const char* assembleUsage = "usage: tpfasm-tool assemble TEXT CONTAINER -o OUTPUT [--strict]";

// What a subcommand's arguments hold in the common form: file paths,
// at most one "-o OUTPUT", "--help" or "-h", and flags from a fixed set.
struct CommandArguments {
    std::vector<std::string> paths;
    std::optional<std::string> output;
    std::vector<std::string> flags;  // the flags given, in order
    bool help = false;
    std::string error;  // empty when the arguments are usable
    bool has(const std::string& flag) const;
};

// Splits `args` by the common form; an option that is neither "-o", a help
// option nor one of `knownFlags`, an empty path, a second "-o" or one
// without a name is an error.
CommandArguments parseCommandArguments(const Arguments& args, const std::vector<std::string>& knownFlags);

struct AssembleOptions {
    std::string text;
    std::string container;
    std::string output;
    bool strict = false;  // lines without an encoding are errors, not warnings
};

struct ParsedAssemble {
    AssembleOptions options;
    bool help = false;
    std::string error;  // empty when the arguments are usable
};

// The arguments after "assemble": two paths, "-o OUTPUT" and "--strict" in
// any order; "--help" (or "-h") alone asks for the usage.
ParsedAssemble parseAssembleArguments(const Arguments& args);

// The whole command line after the program name: dispatches to the
// subcommand, or answers --help and --version. Exit 2 on a usage error.
int runTool(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace tpfasm::tool
