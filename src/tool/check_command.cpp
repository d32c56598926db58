/*
 * Checks an assembly text, alone or against a compiled shader, and prints what it finds on the
 * error stream. checkSubcommand supplies the table row whose run function is runCheckArguments.
 * That function counts the arguments, reads the inputs, tests the memory needed, prepares the
 * text, and only then checks and reports. The diagnostics and the source lines they name are two
 * vectors of equal length, matched by index.
 */
#include "tool/check_command.h"

#include <ostream>
#include <utility>

#include "check/assemble_checked.h"
#include "tool/diagnostic_text.h"
#include "tool/text_memory.h"
#include "tool/tool_files.h"

namespace tpfasm::tool {

namespace {

int runCheckArguments(const CommandArguments& args, const Streams& streams) {
    if (args.paths.size() > 2) return usageError("check", "needs TEXT and maybe CONTAINER", streams.err);
    // No name: the text comes on the standard input (it may be typed).
    const std::vector<std::string> paths = namedOrStandardInput(args.paths);
    // One stream cannot supply two files, so "-" may stand for TEXT or for CONTAINER but not for
    // both.
    if (standardInputCount(paths) > 1)
        return usageError("check", "only one of TEXT and CONTAINER can be the standard input", streams.err);
    auto rawText = readInput(paths[0], streams, textInput);
    if (!rawText) return 1;
    // Stays empty when only TEXT is named; checkText then gets nullptr and the memory test counts
    // 0 bytes for it.
    std::optional<ByteBuffer> container;
    if (paths.size() == 2) {
        container = readInput(paths[1], streams, containerInput);
        if (!container) return 1;
    }
    if (!textFitsInMemory(paths[0], *rawText, container ? container->size() : 0, streams.err)) return 1;
    // The raw bytes are moved from here, so anything that needs rawText, such as the memory test,
    // has to come before this line. The prepared text must outlive `lines`, whose entries are
    // views into it.
    const ByteBuffer text = prepareToolText(std::move(*rawText));
    const std::vector<Diagnostic> diagnostics = withNotes(checkText(
        text, container ? &*container : nullptr, args.has("--from-text") ? WordsFrom::text : WordsFrom::reference));
    const auto lines = linesNamed(text, diagnostics);
    std::size_t errors = 0;
    for (std::size_t k = 0; k < diagnostics.size(); ++k) {
        streams.err << diagnosticText(inputName(paths[0]), diagnostics[k], lines[k]);
        // Only errors decide the exit status: a text with nothing but warnings and notes gives 0.
        if (diagnostics[k].severity == Severity::error) ++errors;
    }
    if (errors > 0) {
        streams.err << "tpfasm-tool: " << errors << (errors == 1 ? " error" : " errors") << " in "
                    << inputName(paths[0]) << "\n";
    }
    return errors > 0 ? 1 : 0;
}

}  // namespace

// The option's name here must stay equal to the string runCheckArguments asks for, since `has`
// compares the whole long name.
Subcommand checkSubcommand() {
    return {
        "check",
        "check [--from-text] [TEXT [CONTAINER]]",
        "Checks an assembly text as assemble does, writing nothing.",
        "Arguments:\n"
        "  TEXT       the assembly text (\"-\", or none given: standard input)\n"
        "  CONTAINER  the compiled shader it is meant for (\"-\": standard input): its\n"
        "             program type and its input and output signatures are checked too,\n"
        "             and the lines are aligned with its program as assemble aligns them\n"
        "             (a line that reads as our disassembler prints the instruction at\n"
        "             its place keeps its words and has nothing to check)\n"
        "\n"
        "Every line must read and assemble to what it says; registers must be declared\n"
        "(dcl_temps, dcl_input, dcl_output, resources, samplers, UAVs, constant buffers\n"
        "and their sizes, indexable temporaries and theirs), if/else/endif, loop/endloop\n"
        "and switch/case/endswitch balanced within each phase and subroutine. Each\n"
        "error is named on stderr as TEXT:LINE:COLUMN: error: with the line and a caret.\n"
        "\n"
        "Exit status: 0 no error; 1 an error, or a file that cannot be read; 2 usage error.\n"
        "\n"
        "Example:\n"
        "  tpfasm-tool check edit.txt shader.bin\n",
        {{"--from-text", "", "", "every line checked as assembled from its text"}},
        runCheckArguments,
    };
}

}  // namespace tpfasm::tool
