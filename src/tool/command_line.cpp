/*
 * Turns the arguments after the program name into one run of a subcommand, and prints help,
 * version and usage errors. runTool works in two passes: commandPosition finds the subcommand's
 * name using the options of all subcommands, then parseCommandArguments reads the remaining
 * arguments against the options of the chosen one alone. Both passes recognise options through
 * findOption, so they agree on the spellings. A parsing fault is not thrown but carried in
 * CommandArguments::error, which runTool turns into exit status 2.
 */
#include "tool/command_line.h"

#include <algorithm>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>

#include "platform/temporary_files.h"
#include "tool/subcommands.h"

namespace tpfasm::tool {

namespace {

const char* const toolUsage = "usage: tpfasm-tool [OPTIONS] COMMAND [ARGUMENTS...] | --help | --version";

bool isVersionOption(const std::string& a) { return a == "--version" || a == "-V"; }

// The length test makes "-" alone a file name. "--" does pass, so callers look for it before they
// call findOption.
bool isOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

// The option `a` names (alone, or with its value attached), or nullptr.
const OptionSpec* findOption(const std::string& a, const std::vector<OptionSpec>& known, std::string& attached,
                             bool& hasAttached) {
    // `attached` is written only when `hasAttached` becomes true. The pointer returned points into
    // `known`, which must therefore outlive its use.
    hasAttached = false;
    for (const OptionSpec& spec : known) {
        if (a == spec.name || (!spec.shortName.empty() && a == spec.shortName)) return &spec;
        // "--output=x.txt": the name has 8 characters, a[8] is '=', and the value is "x.txt".
        // Flags match here too, so that the parser can say that "--raw=1" takes no value rather
        // than call it unknown. "--output=" matches with an empty value, which the parser refuses.
        if (a.size() > spec.name.size() && a.compare(0, spec.name.size(), spec.name) == 0 &&
            a[spec.name.size()] == '=') {
            attached = a.substr(spec.name.size() + 1);
            hasAttached = true;
            return &spec;
        }
        // "-oFILE": a short option with its value attached.
        if (spec.takesValue() && !spec.shortName.empty() && a.size() > spec.shortName.size() &&
            a.compare(0, spec.shortName.size(), spec.shortName) == 0 && a[1] != '-') {
            // "-ox.txt" gives "x.txt". The test that a[1] is not '-' keeps long options out of
            // this form.
            attached = a.substr(spec.shortName.size());
            hasAttached = true;
            return &spec;
        }
    }
    return nullptr;
}

// Every option any subcommand takes, so that options before the subcommand's
// name can be told from it.
std::vector<OptionSpec> allOptions() {
    // Holds one entry for each long name, the first one found. commandPosition learns from it
    // whether a value follows, so a name shared by several subcommands must take a value in all of
    // them or in none.
    std::vector<OptionSpec> all;
    for (const Subcommand& row : subcommands())
        for (const OptionSpec& spec : row.options)
            if (std::none_of(all.begin(), all.end(), [&](const OptionSpec& o) { return o.name == spec.name; }))
                all.push_back(spec);
    return all;
}

// The position of the subcommand's name: the first argument that is not an
// option nor the value of one; args.size() when there is none.
std::size_t commandPosition(const Arguments& args) {
    const std::vector<OptionSpec> all = allOptions();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The argument after "--" is the name even if it starts with a dash; a "--" at the end
        // names nothing. runTool keeps the "--" in front of the remaining arguments, so everything
        // after the name is then a file name.
        if (a == "--") return i + 1 < args.size() ? i + 1 : args.size();
        if (!isOption(a)) return i;
        std::string attached;
        bool hasAttached;
        const OptionSpec* spec = findOption(a, all, attached, hasAttached);
        // Steps over a value given as its own argument. In "-o x.txt disassemble a.bin" the value
        // at 1 is skipped and the result is 2; otherwise "x.txt" would be taken for the command.
        // An unknown option is passed over as if it were a flag, and the second pass reports it.
        if (spec && spec->takesValue() && !hasAttached) ++i;
    }
    return args.size();
}

// For the shared output option this gives "  -o OUTPUT, --output=OUTPUT", for a flag without a
// short name just "  --raw".
std::string optionColumn(const OptionSpec& spec) {
    std::string column = "  ";
    if (!spec.shortName.empty()) column += spec.shortName + (spec.takesValue() ? " " + spec.valueName : "") + ", ";
    column += spec.name + (spec.takesValue() ? "=" + spec.valueName : "");
    return column;
}

void printOption(std::ostream& out, const std::string& column, const std::string& help) {
    out << column;
    // Help starts at column 28. "  -h, --help" has 12 characters and gets 16 spaces; a column of
    // 28 or more, such as that of the output option, would touch its help and so pushes it to the
    // next line.
    if (column.size() < 28) out << std::string(28 - column.size(), ' ');
    else out << "\n" << std::string(28, ' ');
    out << help << "\n";
}

void printToolHelp(std::ostream& out) {
    out << toolUsage << "\n\n"
        << "Assembles, disassembles and verifies compiled Direct3D 10/11 shaders (DXBC\n"
        << "containers, shader models 4 and 5), one file at a time.\n\n"
        << "Commands:\n";
    for (const Subcommand& row : subcommands()) out << "  " << row.usage << "\n      " << row.summary << "\n";
    out << "\nOptions:\n";
    printOption(out, "  -h, --help", "this text; after a command, that command's help");
    printOption(out, "  -V, --version", "the version");
    out << "\nA file name \"-\" is the standard input, or with -o the standard output;\n"
        << "disassemble, check and verify read the standard input when no file is named.\n"
        << "Run \"tpfasm-tool COMMAND --help\" for a command's arguments and an example.\n\n"
        << "Exit status: 0 success, 1 failure, 2 usage error.\n";
}

void printCommandHelp(const Subcommand& row, std::ostream& out) {
    out << "usage: tpfasm-tool " << row.usage << "\n\n" << row.summary << "\n\nOptions:\n";
    for (const OptionSpec& spec : row.options) printOption(out, optionColumn(spec), spec.help);
    printOption(out, "  -h, --help", "this text");
    out << "\n" << row.help;
}

}  // namespace

OptionSpec outputOption(const std::string& help) { return {"--output", "-o", "OUTPUT", help}; }

bool CommandArguments::has(const std::string& name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

std::optional<std::string> CommandArguments::value(const std::string& name) const {
    for (const auto& [option, value] : options)
        if (option == name) return value;
    return std::nullopt;
}

CommandArguments parseCommandArguments(const Arguments& args, const std::vector<OptionSpec>& known) {
    CommandArguments parsed;
    // Returns a copy of what was parsed so far with the message set, so a --help read before the
    // fault is still seen by runTool.
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "-" and the empty string are not options and land here; the first is kept as a file
        // name, the second refused. After "--" every argument lands here, whatever it starts with.
        if (optionsEnded || !isOption(a)) {
            if (a.empty()) return fail("empty file name");
            parsed.paths.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            parsed.help = true;
        } else if (isVersionOption(a)) {
            parsed.version = true;
        } else {
            std::string value;
            bool hasAttached;
            const OptionSpec* spec = findOption(a, known, value, hasAttached);
            if (!spec) return fail("unknown option " + a);
            if (!spec->takesValue()) {
                if (hasAttached) return fail(spec->name + " takes no value");
                // A flag given twice is no error: it adds a second entry, and `has` asks only
                // whether there is one.
                parsed.options.emplace_back(spec->name, "");
                continue;
            }
            if (!hasAttached) {
                if (i + 1 >= args.size()) return fail(a + " needs a " + spec->valueName);
                // The next argument is the value whatever it looks like, so "-o -" names the
                // standard output and "-o --raw" a file called "--raw". commandPosition skips it
                // in the same way, and the two must stay in step. `a` still refers to the option
                // itself after the increment, so the messages below name the option.
                value = args[++i];
            }
            // Catches both "--output=" and an empty argument after "-o". Code that reads `output`
            // relies on this: a value that is set is not empty.
            if (value.empty()) return fail(a + " needs a " + spec->valueName);
            if (parsed.has(spec->name)) return fail(spec->name + " given twice");
            parsed.options.emplace_back(spec->name, value);
            // The comparison is by long name, so the short spellings fill `output` too.
            if (spec->name == "--output") parsed.output = value;
        }
    }
    return parsed;
}

int usageError(const std::string& command, const std::string& message, std::ostream& err) {
    err << "tpfasm-tool " << command << ": " << message << "\n";
    // A command that is not in the table gets no usage line, but the status is still 2, so callers
    // can return the result directly.
    if (const Subcommand* row = findSubcommand(command)) err << "usage: tpfasm-tool " << row->usage << "\n";
    err << "Run \"tpfasm-tool " << command << " --help\" for more.\n";
    return 2;
}

int runTool(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err, bool inIsTerminal) {
    const std::size_t at = commandPosition(args);
    // The position equals the size only when no name was found, so below this block args[at]
    // exists.
    if (at == args.size()) {
        // No subcommand: only the tool's own options make sense.
        const bool help = std::any_of(args.begin(), args.end(), [](const std::string& a) {
            return a == "--help" || a == "-h";
        });
        if (help) {
            printToolHelp(out);
            return 0;
        }
        if (std::any_of(args.begin(), args.end(), isVersionOption)) {
            out << "tpfasm-tool " << TPFASM_VERSION << "\n";
            return 0;
        }
        err << "tpfasm-tool: " << (args.empty() ? "no command given" : "unknown option " + args[0]) << "\n"
            << toolUsage << "\n";
        return 2;
    }
    const Subcommand* row = findSubcommand(args[at]);
    if (!row) {
        err << "tpfasm-tool: unknown command " << args[at] << "\n" << toolUsage << "\n";
        return 2;
    }
    // Joins what stood before the name with what stood after it: "-o x.txt disassemble a.bin"
    // becomes "-o x.txt a.bin". This is what lets options come on either side of the command.
    Arguments rest(args.begin(), args.begin() + std::ptrdiff_t(at));
    rest.insert(rest.end(), args.begin() + std::ptrdiff_t(at) + 1, args.end());
    const CommandArguments parsed = parseCommandArguments(rest, row->options);
    // Help and version are tested before the error. Since parsing stops at the first fault,
    // "--help --bad" prints the help while "--bad --help" is a usage error.
    if (parsed.help) {
        printCommandHelp(*row, out);
        return 0;
    }
    if (parsed.version) {
        out << "tpfasm-tool " << TPFASM_VERSION << "\n";
        return 0;
    }
    if (!parsed.error.empty()) return usageError(row->name, parsed.error, err);
    // A write beyond the file-size limit fails as a write, which is told;
    // an interrupt leaves no temporary file.
    platform::guardWritesAgainstSignals();
    // Only running out of memory becomes a message and status 1 here; other exceptions pass
    // through to the caller.
    try {
        return row->run(parsed, Streams{in, out, err, inIsTerminal});
    } catch (const std::bad_alloc&) {
        err << "tpfasm-tool: " << row->name << ": out of memory\n";
        return 1;
    }
}

int runTool(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::istringstream nothing;
    return runTool(args, nothing, out, err);
}

}  // namespace tpfasm::tool
