/*
 * Runs the assemble subcommand: the arguments are checked first, then the number of paths picks
 * the run, one path for runAssembleAlone and two for runAssemble. The run with a container reads
 * both inputs, assembles the prepared text against the container and tells the diagnostics. The
 * output is written only after the container problem, the errors and the read-back problem have
 * been passed in that order, and the summary follows a write that succeeded. The last function
 * ties the argument handler to the name, options and help text that describe it.
 */
#include "tool/assemble_command.h"

#include <ostream>
#include <stdexcept>
#include <utility>

#include "check/assemble_checked.h"
#include "tool/assemble_alone.h"
#include "tool/diagnostic_text.h"
#include "tool/text_memory.h"
#include "tool/tool_files.h"

namespace tpfasm::tool {

namespace {

// Every diagnostic, in line order; returns how many errors there were.
std::size_t report(const AssembleOptions& options, const ByteBuffer& text, const CheckedAssembly& result,
                   std::ostream& err) {
    // Lines and diagnostics are paired by index below, so the lines must be asked for with this
    // same list, notes included, and not with result.diagnostics.
    const std::vector<Diagnostic> shown = withNotes(result.diagnostics);
    const auto lines = linesNamed(text, shown);
    const std::string name = inputName(options.text);
    std::size_t errors = 0;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        err << diagnosticText(name, shown[k], lines[k], options.permissive);
        // Counted by severity even under `permissive`, where only the printed text is told of the
        // flag; the caller decides whether the count stops the run. Notes and warnings are printed
        // but not counted.
        if (shown[k].severity == Severity::error) ++errors;
    }
    return errors;
}

// Turns the parsed arguments into one run, or into a usage error before any file is opened.
// "assemble a.txt -o out" has one path and builds from the text alone; "assemble a.txt b.bin -o
// out" has two and takes b.bin as the reference.
int runAssembleArguments(const CommandArguments& args, const Streams& streams) {
    // The bounds set here keep the indexing below in range: after the one-path case has returned,
    // exactly two paths are left.
    if (args.paths.empty() || args.paths.size() > 2)
        return usageError("assemble", "needs TEXT, and CONTAINER unless the text is to be built alone", streams.err);
    // Both runs dereference args.output, so its absence has to be caught before the paths are told
    // apart.
    if (!args.output) return usageError("assemble", "needs -o OUTPUT", streams.err);
    // This is the one place that asks for --strict. It names the default, so neither run is told
    // of it; it matters only as a contradiction of --permissive.
    if (args.has("--strict") && args.has("--permissive"))
        return usageError("assemble", "--strict and --permissive together", streams.err);
    if (args.paths.size() == 1) {
        if (args.has("--from-text"))
            return usageError("assemble", "--from-text needs CONTAINER: a text built alone is all assembled", streams.err);
        return runAssembleAlone({args.paths[0], *args.output, args.has("--permissive")}, streams);
    }
    // Standard input can be read through only once, so "assemble - - -o out" is refused. With a
    // single path the question does not arise, which is why this stands after that case.
    if (standardInputCount(args.paths) > 1)
        return usageError("assemble", "only one of TEXT and CONTAINER can be the standard input", streams.err);
    return runAssemble(
        {args.paths[0], args.paths[1], *args.output, args.has("--permissive"), args.has("--from-text")}, streams);
}

}  // namespace

int runAssemble(const AssembleOptions& options, const Streams& streams) {
    // Compared with both inputs before either is read: writing over the text would lose the edit,
    // and writing over the container would lose the reference it is aligned with.
    if (outputIsAnInput(options.output, {options.text, options.container}, streams)) return 1;
    auto rawText = readInput(options.text, streams, textInput);
    if (!rawText) return 1;
    auto container = readInput(options.container, streams, containerInput);
    if (!container) return 1;

    // The check takes the sizes of both inputs, so it comes after both reads. It must also stay
    // before the next statement, which moves the raw text away.
    if (!textFitsInMemory(options.text, *rawText, container->size(), streams.err)) return 1;
    // From here on `text` is the one to use, as *rawText has been moved from. The same prepared
    // text goes to the assembler and to report, so the lines shown are taken from the text that
    // was assembled.
    const ByteBuffer text = prepareToolText(std::move(*rawText));
    // With WordsFrom::reference a line that matches the container's program keeps that
    // instruction's words; with WordsFrom::text each line is assembled from what it says, even an
    // untouched one.
    const CheckedAssembly result =
        assembleChecked(text, *container, options.fromText ? WordsFrom::text : WordsFrom::reference);
    // Stands before the report, so a container that cannot be used ends the run with this one
    // message, under the container's name and not the text's, and no diagnostics of the text are
    // printed.
    if (!result.containerProblem.empty()) {
        streams.err << "tpfasm-tool: " << inputName(options.container) << ": " << result.containerProblem << "\n";
        return 1;
    }
    // All diagnostics are told before the count is judged, so a run that is refused still shows
    // every error at once.
    const std::size_t errors = report(options, text, result, streams.err);
    const std::string output = outputName(options.output);
    if (errors > 0 && !options.permissive) {
        // The errors are the faults to mend; what the container would be
        // without them (one that does not read back, say) is no news.
        streams.err << "tpfasm-tool: " << errors << (errors == 1 ? " error" : " errors") << "; " << output
                    << " not written (--permissive writes what the lenient rules give)\n";
        return 1;
    }
    // Not waived by `permissive`: a container that does not read back is never written, whatever
    // the flag says about errors in the text.
    if (!result.readBackProblem.empty()) {
        streams.err << output << ": error: the assembled container does not read back: " << result.readBackProblem
                    << "\ntpfasm-tool: " << output << " not written\n";
        return 1;
    }
    // The summary is printed after this, so it cannot tell of an output whose write failed.
    if (writeOutput(options.output, result.container.data(), result.container.size(), streams) != 0) return 1;
    // Beside the container on the standard output, the summary goes to
    // the error stream.
    std::ostream& summary = options.output == "-" ? streams.err : streams.out;
    // With 120 instructions kept and one assembled, for an output shown as out.cbo, this gives
    // "out.cbo: 120 instructions kept from the reference, 1 assembled from the text". The singular
    // is for exactly one, so zero reads "0 instructions".
    summary << output << ": " << result.keptInstructions
            << (result.keptInstructions == 1 ? " instruction" : " instructions") << " kept from the reference, "
            << result.assembledInstructions << " assembled from the text";
    // The chunks an edited header table or a changed program rebuilt.
    if (!result.rebuiltChunks.empty()) {
        summary << "; chunks rebuilt from the text:";
        for (const std::string& chunk : result.rebuiltChunks) summary << ' ' << chunk;
    }
    summary << "\n";
    if (errors > 0) {
        // What the lenient rules made of the text, so that no line is lost
        // without a word.
        const std::size_t dropped = result.linesNotAssembled;
        // Reached only under `permissive`, as errors ended the run above otherwise. Two errors
        // with one line dropped read "2 warnings; out.cbo written as the lenient rules read the
        // text, and 1 line was not assembled"; with none dropped the last part is left out. The
        // status is still 0, so a script learns of the warnings only from the error stream.
        streams.err << "tpfasm-tool: " << errors << (errors == 1 ? " warning" : " warnings") << "; " << output
                    << " written as the lenient rules read the text";
        if (dropped > 0) streams.err << ", and " << dropped << (dropped == 1 ? " line was" : " lines were") << " not assembled";
        streams.err << "\n";
    }
    return 0;
}

// The option names listed here are the strings runAssembleArguments asks args.has for, so a rename
// has to be made in both places. The help text states the rules of both runs, exit statuses
// included, and has to change along with them.
Subcommand assembleSubcommand() {
    // The values are given by position: name, usage, one-line summary, full help, options,
    // handler.
    return {
        "assemble",
        "assemble [--permissive] [--from-text] TEXT [CONTAINER] -o OUTPUT",
        "Assembles TEXT into a copy of the compiled shader CONTAINER, or into a new one, written to OUTPUT.",
        "Arguments:\n"
        "  TEXT       the assembly text, as disassemble prints it (\"-\": standard input)\n"
        "  CONTAINER  the compiled shader the text came from (\"-\": standard input); every\n"
        "             chunk but the program is kept, sizes, offsets and checksum are fixed\n"
        "  OUTPUT     the new compiled shader (\"-\": standard output); never TEXT or CONTAINER\n"
        "\n"
        "Without CONTAINER the whole compiled shader is built from TEXT: the program,\n"
        "the signature chunks from the header's signature tables, the resource\n"
        "definitions from its buffer definitions and resource bindings, the feature\n"
        "flags from its notes and the program, and the statistics from the program;\n"
        "what the listing does not print is as the compiler stores it for most\n"
        "shaders (compile flags, a binding's register-given bit); a header without\n"
        "reflection (a stripped shader's) gives the program and signatures only.\n"
        "A header table that does\n"
        "not read is an error at its line; a section that gives no chunk (a level-9\n"
        "bytecode, class linkage) is warned of. The summary names the chunks built.\n"
        "\n"
        "TEXT is taken as an edit of CONTAINER's program: its lines are aligned with\n"
        "what our disassembler prints for that program, as a line diff aligns two\n"
        "files (blanks, comments and #line markers aside). A line that matches, or\n"
        "assembles to the words of the instruction at its place, keeps that\n"
        "instruction's words exactly (literals the listing printed with six digits,\n"
        "tokens that print nothing); every other line is assembled from its text,\n"
        "and a literal it still spells as the listing rounded the value that stood\n"
        "there, but which reads as another value, is warned of with that value's\n"
        "exact spelling. --from-text assembles every line from its text. A summary\n"
        "line tells how many instructions were kept and how many assembled.\n"
        "\n"
        "The header's tables are read the same way: a signature table, the buffer\n"
        "definitions or the resource bindings that read otherwise than the header our\n"
        "disassembler prints for CONTAINER rebuild their chunk (a new output row, a\n"
        "changed mask, a new texture binding), with what the listing does not print\n"
        "(compile flags, a binding's register-given bit, stored type names, default\n"
        "values) kept from CONTAINER's matching entries; every other chunk keeps its\n"
        "bytes. When the program changed, the statistics move by the difference of\n"
        "the counts of the old program and the new. The summary names the chunks so\n"
        "rebuilt.\n"
        "\n"
        "Every line is checked: each piece must read (names, registers, component\n"
        "letters, literals), and what the line assembles to, printed back, must be what\n"
        "it says. Each error is named on stderr as TEXT:LINE:COLUMN: error: with the line\n"
        "and a caret, once, as what to mend (\"expected ',' before 'r0.xyzw'\", a block\n"
        "left open at its opening line); the rebuilt container is read back before it\n"
        "is written. Any error and nothing is written (--strict is this default's name);\n"
        "--permissive tells the errors as TEXT:LINE:COLUMN: warning: and writes what the\n"
        "lenient rules give, but never a container that does not read back, and counts\n"
        "the warnings and the lines that were not assembled. OUTPUT replaces a file only\n"
        "when it is written whole.\n"
        "\n"
        "Exit status: 0 written; 1 an error in TEXT, a file cannot be read or written,\n"
        "CONTAINER is no compiled shader, or the result does not read back (nothing\n"
        "written); 2 usage error.\n"
        "\n"
        "Example:\n"
        "  tpfasm-tool disassemble shader.bin -o shader.txt\n"
        "  (edit shader.txt)\n"
        "  tpfasm-tool assemble shader.txt shader.bin -o shader.cbo\n",
        {{"--permissive", "", "", "errors are warnings; what the lenient rules give is written"},
         {"--from-text", "", "", "every line assembled from its text; no words kept from CONTAINER"},
         {"--strict", "", "", "the default: any error and nothing is written"},
         outputOption("where the compiled shader goes (\"-\": standard output)")},
        runAssembleArguments,
    };
}

}  // namespace tpfasm::tool
