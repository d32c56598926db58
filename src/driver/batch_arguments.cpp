#include "driver/batch_arguments.h"

#include <algorithm>

namespace tpfasm {

namespace {

const char* const usageLine = "usage: tpfasm [--help | --version]";

const char* const usageText =
    "Run in the folder that holds gamelist.txt: one game folder per line\n"
    "(none, or no list: the working directory). For every game folder it\n"
    // Split so that no "??-" sequence reads as a trigraph.
    "disassembles each ????????????????" "-??.bin of its ShaderCache folder to\n"
    "a .txt, assembles each ????????????????" "-??.txt there into a .cbo (a copy\n"
    "of the .bin with the assembled program), disassembles each .bin of its\n"
    "Mark folder, and rewrites lut.asm with every line that did not come\n"
    "back. A .txt is rewritten on every run: edit copies with tpfasm-tool.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Exit status: 0 the run completed; 1 the working directory cannot be\n"
    "read; 2 the run ended at a file named on standard error; 3 the run\n"
    "completed, but a folder or file named on standard error was skipped or\n"
    "not made.\n";

}  // namespace

std::optional<int> answerBatchArguments(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err) {
    if (args.empty()) return std::nullopt;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "--version") continue;
        err << "tpfasm: " << (arg.starts_with('-') ? "unknown option " : "takes no argument: ") << arg << '\n'
            << usageLine << '\n';
        return exitUsageError;
    }
    if (std::find(args.begin(), args.end(), "--help") != args.end()) out << usageLine << "\n\n" << usageText;
    else out << "tpfasm " << TPFASM_VERSION << '\n';
    out.flush();
    return 0;
}

}  // namespace tpfasm
