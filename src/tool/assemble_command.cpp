#include "tool/assemble_command.h"

#include <ostream>
#include <stdexcept>

#include "base/split_lines.h"
#include "rebuild/rebuild.h"
#include "tool/tool_files.h"

namespace tpfasm::tool {

namespace {

// Names every line the rebuild left without words, as warnings or, when
// strict, as errors. Returns how many there were.
std::size_t reportLinesWithoutWords(const AssembleOptions& options, const ByteBuffer& text,
                                    const RebuildResult& result, std::ostream& err) {
    const char* kind = options.strict ? "error" : "warning";
    const std::string name = inputName(options.text);
    if (!result.headerSeen) {
        err << name << ": " << kind << ": no shader-model line; the program is empty\n";
    }
    if (result.linesWithoutWords.empty()) return result.headerSeen ? 0 : 1;
    const LineList lines = splitLines(text.data(), text.size());
    for (std::size_t number : result.linesWithoutWords) {
        err << name << ':' << number << ": " << kind << ": no encoding for this line: ";
        if (number >= 1 && number <= lines.size()) err << lines[number - 1];
        err << '\n';
    }
    return result.linesWithoutWords.size() + (result.headerSeen ? 0 : 1);
}

int runAssembleArguments(const CommandArguments& args, const Streams& streams) {
    if (args.paths.size() != 2) return usageError("assemble", "needs TEXT and CONTAINER", streams.err);
    if (!args.output) return usageError("assemble", "needs -o OUTPUT", streams.err);
    if (standardInputCount(args.paths) > 1)
        return usageError("assemble", "only one of TEXT and CONTAINER can be the standard input", streams.err);
    return runAssemble({args.paths[0], args.paths[1], *args.output, args.has("--strict")}, streams);
}

}  // namespace

int runAssemble(const AssembleOptions& options, const Streams& streams) {
    auto text = readInput(options.text, streams, textInput);
    if (!text) return 1;
    auto container = readInput(options.container, streams, containerInput);
    if (!container) return 1;

    RebuildResult result;
    try {
        result = rebuildShaderChunkReporting(*text, std::move(*container));
    } catch (const std::exception& e) {
        streams.err << "tpfasm-tool: " << inputName(options.container) << ": " << e.what() << "\n";
        return 1;
    }

    const std::size_t problems = reportLinesWithoutWords(options, *text, result, streams.err);
    if (options.strict && problems > 0) {
        streams.err << "tpfasm-tool: " << outputName(options.output) << " not written (--strict)\n";
        return 1;
    }
    return writeOutput(options.output, result.container.data(), result.container.size(), streams);
}

Subcommand assembleSubcommand() {
    return {
        "assemble",
        "assemble [--strict] TEXT CONTAINER -o OUTPUT",
        "Assembles TEXT into a copy of the compiled shader CONTAINER, written to OUTPUT.",
        "Arguments:\n"
        "  TEXT       the assembly text, as disassemble prints it (\"-\": standard input)\n"
        "  CONTAINER  the compiled shader the text came from (\"-\": standard input); every\n"
        "             chunk but the program is kept, sizes, offsets and checksum are fixed\n"
        "  OUTPUT     the new compiled shader (\"-\": standard output); it may be CONTAINER\n"
        "\n"
        "Every line that gives no encoding is named on stderr as TEXT:LINE: warning.\n"
        "OUTPUT replaces a file only when it is written whole.\n"
        "\n"
        "Exit status: 0 written; 1 a file cannot be read or written, CONTAINER is no\n"
        "compiled shader, or --strict and a line without encoding (nothing written);\n"
        "2 usage error.\n"
        "\n"
        "Example:\n"
        "  tpfasm-tool disassemble shader.bin -o shader.txt\n"
        "  (edit shader.txt)\n"
        "  tpfasm-tool assemble --strict shader.txt shader.bin -o shader.cbo\n",
        {{"--strict", "", "", "lines without an encoding are errors; nothing is written then"},
         outputOption("where the compiled shader goes (\"-\": standard output)")},
        runAssembleArguments,
    };
}

}  // namespace tpfasm::tool
