// The command line of tpfasm-tool: options and file names, in the forms
// people know from other compilers' tools. Options may come before or after
// the subcommand's name; "-o FILE", "-oFILE", "--output FILE" and
// "--output=FILE" are one option; "--" ends the options; "-" alone is a
// file name (the standard input or output).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tpfasm::tool {

using Arguments = std::vector<std::string>;

// One option a subcommand takes: a flag, or an option with a value.
struct OptionSpec {
    std::string name;       // the long name, "--output"
    std::string shortName;  // "-o", or empty
    std::string valueName;  // "FILE" when the option takes a value, empty for a flag
    std::string help;       // one line for the subcommand's --help
    bool takesValue() const { return !valueName.empty(); }
};

// The output option that several subcommands share.
OptionSpec outputOption(const std::string& help);

// What a subcommand's arguments hold: file names in order, the options given
// (by long name) with their values, and whether help was asked for.
struct CommandArguments {
    std::vector<std::string> paths;
    std::vector<std::pair<std::string, std::string>> options;  // long name, value ("" for a flag)
    std::optional<std::string> output;  // the value of --output, when given
    bool help = false;
    bool version = false;
    std::string error;  // empty when the arguments are usable
    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
};

// Splits `args` by the options in `known` (besides --help, -h and
// -V, --version). An unknown option, a value option without a value or given
// twice, a flag given a value or an empty file name is an error.
CommandArguments parseCommandArguments(const Arguments& args, const std::vector<OptionSpec>& known);

// The standard streams a subcommand works with.
struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // The standard input is a terminal: a subcommand that would read a
    // compiled shader from it when no file is named asks for one instead.
    bool inIsTerminal = false;
};

// The whole command line after the program name: finds the subcommand,
// parses its options and runs it, or answers --help and --version.
// Exit 2 on a usage error. `inIsTerminal`: `in` is a terminal.
int runTool(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err,
            bool inIsTerminal = false);

// The same with nothing on the standard input.
int runTool(const Arguments& args, std::ostream& out, std::ostream& err);

// Tells a usage error of `command` on `err` with its usage line; returns 2.
int usageError(const std::string& command, const std::string& message, std::ostream& err);

}  // namespace tpfasm::tool
