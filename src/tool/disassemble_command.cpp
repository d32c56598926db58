/*
 * Turns compiled shaders into their text, one container or several. The arguments are first
 * checked for uses of the standard input that cannot work; then each container goes through
 * runDisassemble, which reads it, builds the whole text in memory and only then writes it. A
 * container that fails on the way is told on the error stream. With several containers such a
 * failure sets the final status to 1, and the loop goes on with the next one.
 */
#include "tool/disassemble_command.h"

#include <ostream>
#include <set>

#include "tool/tool_files.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::tool {

namespace {

// The text of the container, checked or raw; false (with the message
// written) when there is none.
bool disassembledText(const DisassembleOptions& options, const ByteBuffer& container, std::string& text,
                      std::ostream& err) {
    const std::string name = inputName(options.container);
    api::DisassembleResult result = api::disassemble(container, {name, options.raw});
    if (!result.ok) {
        err << "tpfasm-tool: " << name << ": cannot be disassembled: " << result.error << "\n";
        return false;
    }
    // Diagnostics do not fail the run: they go to the error stream as warnings and the text is
    // still handed back. A line of 0 means the message belongs to no line, so no number is shown.
    for (const api::Diagnostic& d : result.diagnostics) {
        err << name << ": warning: ";
        if (d.line != 0) err << "line " << d.line << " ";
        err << d.message << "\n";
    }
    text = std::move(result.text);
    return true;
}

// The last component of a path, with either separator.
std::string fileName(const std::string& path) {
    // Both separators count on every platform, so "a\b/c.bin" gives "c.bin". A path that ends in a
    // separator gives an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Adds a separator only where the folder has none at its end: "texts" and "texts/" both lead to
// "texts/a.txt". The folder must not be empty, since its last character is looked at.
std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

int runDisassembleArguments(const CommandArguments& args, const Streams& streams) {
    if (args.paths.empty()) return usageError("disassemble", "needs CONTAINER", streams.err);
    if (standardInputCount(args.paths) > 1)
        return usageError("disassemble", "the standard input can be read once only", streams.err);
    const bool raw = args.has("--raw");
    const std::string output = args.output.value_or("-");
    // One container: OUTPUT is its text. Several: one after another on the
    // standard output, or each in the folder OUTPUT.
    if (args.paths.size() == 1) return runDisassemble({args.paths[0], output, raw}, streams);
    const bool toFolder = output != "-";
    if (toFolder && standardInputCount(args.paths) > 0)
        return usageError("disassemble", "the standard input has no name to use in the folder " + output,
                          streams.err);
    int status = 0;
    // The targets taken so far in this run. "a/x.bin" and "b/x.bin" both lead to x.txt in the
    // folder; the second insert fails, so that container is skipped and the first one's text is
    // not overwritten.
    std::set<std::string> written;
    for (const std::string& container : args.paths) {
        std::string target = "-";
        if (toFolder) {
            target = inFolder(output, textNameInFolder(container));
            if (!written.insert(target).second) {
                streams.err << "tpfasm-tool: " << container << ": not written, " << target
                            << " already holds the text of another container\n";
                status = 1;
                continue;
            }
        }
        // The status only ever goes from 0 to 1, so a later success does not hide an earlier
        // failure.
        if (runDisassemble({container, target, raw}, streams) != 0) status = 1;
    }
    return status;
}

}  // namespace

// Only the last extension goes: "a.b.bin" gives "a.b.txt". A dot at the very start is part of the
// name, so ".bin" gives ".bin.txt" and not a bare ".txt".
std::string textNameInFolder(const std::string& container) {
    std::string name = fileName(container);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name + ".txt";
}

int runDisassemble(const DisassembleOptions& options, const Streams& streams) {
    // Tested before anything is read or written, because an output that is also the container
    // would replace the shader with its own text.
    if (outputIsAnInput(options.output.empty() ? "-" : options.output, {options.container}, streams)) return 1;
    const auto container = readInput(options.container, streams, containerInput);
    if (!container) return 1;
    std::string text;
    if (!disassembledText(options, *container, text, streams.err)) return 1;
    return writeOutput(options.output.empty() ? "-" : options.output, text.data(), text.size(), streams);
}

Subcommand disassembleSubcommand() {
    return {
        "disassemble",
        "disassemble [--raw] CONTAINER... [-o OUTPUT]",
        "Prints the assembly text of compiled shaders, checked against their tokens.",
        "Arguments:\n"
        "  CONTAINER  a compiled shader (\"-\": standard input)\n"
        "  OUTPUT     with one CONTAINER, the file for its text (default and \"-\":\n"
        "             standard output); with several, a folder that gets NAME.txt for\n"
        "             each NAME.bin (without -o they follow one another on stdout)\n"
        "\n"
        "The text is exactly what the batch tool writes as NAME.txt: literals that\n"
        "would not assemble back are repaired, and every line that still does not\n"
        "assemble back to its tokens is named on stderr as a warning.\n"
        "\n"
        "Exit status: 0 every container disassembled; 1 a container cannot be read,\n"
        "is no compiled shader or cannot be disassembled (the others are still\n"
        "done), or an output cannot be written; 2 usage error.\n"
        "\n"
        "Examples:\n"
        "  tpfasm-tool disassemble shader.bin -o shader.txt\n"
        "  tpfasm-tool disassemble - < shader.bin | less\n"
        "  tpfasm-tool disassemble ShaderCache/*.bin -o texts/\n",
        {{"--raw", "", "", "the disassembler's text alone, unchecked"},
         outputOption("the text's file, or the folder for several (\"-\": standard output)")},
        runDisassembleArguments,
    };
}

}  // namespace tpfasm::tool
