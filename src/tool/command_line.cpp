#include "tool/command_line.h"

#include <algorithm>
#include <ostream>

#include "tool/assemble_command.h"
#include "tool/disassemble_command.h"
#include "tool/verify_command.h"

namespace tpfasm::tool {

namespace {

const char* const toolUsage = "usage: tpfasm-tool assemble|disassemble|verify ARGUMENTS... | --help | --version";

// A subcommand's usage line without its "usage: tpfasm-tool " lead.
std::string commandForm(const std::string& usage) {
    const std::string lead = "usage: tpfasm-tool ";
    return usage.rfind(lead, 0) == 0 ? usage.substr(lead.size()) : usage;
}

void printHelp(std::ostream& out) {
    out << toolUsage << "\n\n"
        << "Commands:\n"
        << "  " << commandForm(assembleUsage) << "\n"
        << "      Assembles TEXT into a copy of the compiled shader CONTAINER, in place of its\n"
        << "      program, and writes the result to OUTPUT. Lines that give no encoding are\n"
        << "      named on stderr; with --strict they are errors and nothing is written.\n"
        << "  " << commandForm(disassembleUsage) << "\n"
        << "      Prints the checked assembly text of a compiled shader (--raw: unchecked).\n"
        << "  " << commandForm(verifyUsage) << "\n"
        << "      Disassembles and checks each container, assembles the text back into a copy\n"
        << "      of it and tells whether the copy is identical.\n\n"
        << "Options:\n"
        << "  --help       this text\n"
        << "  --version    the version\n\n"
        << "Exit status: 0 success, 1 failure, 2 usage error.\n";
}

}  // namespace

bool CommandArguments::has(const std::string& flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

CommandArguments parseCommandArguments(const Arguments& args, const std::vector<std::string>& knownFlags) {
    CommandArguments parsed;
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            parsed.help = true;
        } else if (std::find(knownFlags.begin(), knownFlags.end(), a) != knownFlags.end()) {
            parsed.flags.push_back(a);
        } else if (a == "-o") {
            if (parsed.output) return fail("-o given twice");
            if (i + 1 >= args.size() || args[i + 1].empty()) return fail("-o needs a file name");
            parsed.output = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option " + a);
        } else if (a.empty()) {
            return fail("empty file name");
        } else {
            parsed.paths.push_back(a);
        }
    }
    return parsed;
}

ParsedAssemble parseAssembleArguments(const Arguments& args) {
    const CommandArguments common = parseCommandArguments(args, {"--strict"});
    ParsedAssemble parsed;
    parsed.help = common.help;
    parsed.error = common.error;
    if (!parsed.error.empty() || parsed.help) return parsed;
    if (common.paths.size() != 2) parsed.error = "needs TEXT and CONTAINER";
    else if (!common.output) parsed.error = "needs -o OUTPUT";
    if (!parsed.error.empty()) return parsed;
    parsed.options.text = common.paths[0];
    parsed.options.container = common.paths[1];
    parsed.options.output = *common.output;
    parsed.options.strict = common.has("--strict");
    return parsed;
}

int runTool(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << toolUsage << "\n";
        return 2;
    }
    const std::string& command = args[0];
    const Arguments rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h") {
        printHelp(out);
        return 0;
    }
    if (command == "--version") {
        out << "tpfasm-tool " << TPFASM_VERSION << "\n";
        return 0;
    }
    if (command == "assemble") return runAssemble(rest, out, err);
    if (command == "disassemble") return runDisassemble(rest, out, err);
    if (command == "verify") return runVerify(rest, out, err);
    err << "tpfasm-tool: unknown command " << command << "\n" << toolUsage << "\n";
    return 2;
}

}  // namespace tpfasm::tool
