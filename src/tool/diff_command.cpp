/*
 * Compares the programs of two shaders and prints a unified diff on the standard output.
 * runDiffArguments reads both inputs, has programOfInput make a program of each with the other's
 * bytes at hand, lets `report` tell what was found, and compares only when both are usable. The
 * exit status works as that of diff: 0 for the same, 1 for a difference, 2 for any failure handled
 * here.
 */
#include "tool/diff_command.h"

#include <ostream>

#include "base/split_lines.h"
#include "check/input_program.h"
#include "rebuild/program_comparison.h"
#include "tool/diagnostic_text.h"
#include "tool/tool_files.h"

namespace tpfasm::tool {

namespace {

// What was found on the way to the input's program; false when it has none
// to compare.
bool report(const InputProgram& input, const std::string& path, const Streams& streams) {
    const std::string name = inputName(path);
    // A problem is told alone and ends the report; the diagnostics are looked at only without one.
    if (!input.problem.empty()) {
        streams.err << "tpfasm-tool: " << name << ": " << input.problem << "\n";
        return false;
    }
    // With no text the list stays empty, and diagnosticText then shows the messages without source
    // lines.
    const LineList lines = input.text.empty() ? LineList() : splitLines(input.text.data(), input.text.size());
    std::size_t errors = 0;
    for (const Diagnostic& d : withNotes(input.diagnostics)) {
        streams.err << diagnosticText(name, d, lines);
        if (d.severity == Severity::error) ++errors;
    }
    if (errors > 0)
        streams.err << "tpfasm-tool: " << errors << (errors == 1 ? " error" : " errors") << " in " << name << "\n";
    // The answer comes from the input itself, not from the errors counted above, which serve the
    // summary line only.
    return input.usable();
}

int runDiffArguments(const CommandArguments& args, const Streams& streams) {
    if (args.output) return usageError("diff", "takes no -o", streams.err);
    if (args.paths.size() != 2) return usageError("diff", "needs A and B", streams.err);
    if (standardInputCount(args.paths) > 1)
        return usageError("diff", "only one of A and B can be the standard input", streams.err);
    const auto a = readInput(args.paths[0], streams, textInput);
    // A file that cannot be read gives 2 here, where check and disassemble give 1, because 1
    // already means that the programs differ.
    if (!a) return 2;
    const auto b = readInput(args.paths[1], streams, textInput);
    if (!b) return 2;
    const WordsFrom from = args.has("--from-text") ? WordsFrom::text : WordsFrom::reference;
    // Each side gets the other as its reference, so an edited text may be given as A or as B.
    const InputProgram programA = programOfInput(*a, *b, from), programB = programOfInput(*b, *a, from);
    // Both reports run before either result is tested, so one run tells the faults of both inputs.
    // Joining the calls with && would hide those of B whenever A fails.
    const bool usableA = report(programA, args.paths[0], streams);
    const bool usableB = report(programB, args.paths[1], streams);
    if (!usableA || !usableB) {
        streams.err << "tpfasm-tool: no program to compare; nothing is shown\n";
        return 2;
    }
    const ProgramComparison comparison = comparePrograms(programA.program, programB.program);
    if (comparison.differing == 0) {
        // Equal programs can sit in containers that differ elsewhere, and this line says so while
        // the status stays 0. It is limited to two containers, as the bytes of a text say nothing
        // about a container.
        if (!programA.isText && !programB.isText && *a != *b)
            streams.out << "the programs are the same; the containers differ outside them\n";
        return 0;
    }
    streams.out << unifiedDiff(comparison, inputName(args.paths[0]), inputName(args.paths[1]));
    return 1;
}

}  // namespace

Subcommand diffSubcommand() {
    return {
        "diff",
        "diff [--from-text] A B",
        "Shows how the programs of two shaders differ, instruction by instruction.",
        "Arguments:\n"
        "  A, B  a compiled shader, or an assembly text (\"-\": standard input, for one)\n"
        "\n"
        "Each program is listed as our disassembler prints it, and the listings are\n"
        "compared as diff -u compares files, an instruction being the same only when\n"
        "its words are: two lines that print alike but hold other words (a literal\n"
        "printed with six digits) differ. Under each removed or added line stand its\n"
        "words (\"// words 5: 3eaaaaab\": those that differ from the words of the line\n"
        "it replaces, all of them otherwise), which the hunk counts leave out; the\n"
        "line numbers are those of the program's listing, its shader-model line first.\n"
        "A text is assembled with every check of assemble: against the other shader,\n"
        "when that is a compiled one, as assemble takes an edit (--from-text: every\n"
        "line from its text), so that diff ORIGINAL.bin EDIT.txt shows what\n"
        "assembling the edit changes.\n"
        "\n"
        "Exit status: 0 the programs are the same; 1 they differ; 2 usage error, a\n"
        "file that cannot be read, no compiled shader, or a text with errors.\n"
        "\n"
        "Example:\n"
        "  tpfasm-tool diff shader.bin shader.cbo\n"
        "  tpfasm-tool diff shader.bin edit.txt\n",
        {{"--from-text", "", "", "a text's lines all assembled from their text"}},
        runDiffArguments,
    };
}

}  // namespace tpfasm::tool
