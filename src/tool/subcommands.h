// The subcommands of tpfasm-tool, as one table: a new subcommand is one row
// (its name, usage, help and options, and the function that runs it).
#pragma once

#include <string>
#include <vector>

#include "tool/command_line.h"

namespace tpfasm::tool {

struct Subcommand {
    std::string name;
    std::string usage;    // the form after "tpfasm-tool ", as "verify CONTAINER..."
    std::string summary;  // one line in tpfasm-tool --help
    std::string help;     // what --help adds: the arguments, exit statuses and an example
    std::vector<OptionSpec> options;
    // Runs with the arguments parsed; returns the exit status.
    int (*run)(const CommandArguments& args, const Streams& streams);
};

// The rows, defined beside the code of each subcommand.
Subcommand assembleSubcommand();
Subcommand disassembleSubcommand();
Subcommand verifySubcommand();
Subcommand diffSubcommand();
Subcommand roundtripSubcommand();

// Every subcommand, in the order of the tool's help.
const std::vector<Subcommand>& subcommands();

// The row of `name`, or nullptr.
const Subcommand* findSubcommand(const std::string& name);

}  // namespace tpfasm::tool
