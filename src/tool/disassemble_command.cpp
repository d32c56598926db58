/*
 * Prints compiled shaders as assembly text, to the standard output, to one file or into a folder.
 * runDisassembleArguments chooses between toFolder, runDisassemble and toStandardOutput from the
 * number of containers and the form of OUTPUT. Each way ends in disassembledText, which calls the
 * library and tells its warnings; toFolder gets there through runDisassemble, once for each
 * container. Among several containers, one that cannot be read or disassembled makes the status 1
 * and the rest are still done.
 */
#include "tool/disassemble_command.h"

#include <ostream>
#include <set>

#include "platform/named_folders.h"
#include "tool/tool_files.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::tool {

namespace {

// The text of the container, checked or raw, appended to `text`; false
// (with the message written) when there is none.
bool disassembledText(const DisassembleOptions& options, const ByteBuffer& container, std::string& text,
                      std::ostream& err) {
    const std::string name = inputName(options.container);
    api::DisassembleResult result = api::disassemble(container, {name, options.raw});
    if (!result.ok) {
        err << "tpfasm-tool: " << name << ": cannot be disassembled: " << result.error << "\n";
        return false;
    }
    // These are warnings only: the text is still used and the result is still true.
    for (const api::Diagnostic& d : result.diagnostics) {
        err << name << ": warning: ";
        if (d.line != 0) err << "line " << d.line << " ";
        err << d.message << "\n";
    }
    // Taking over the library's string spares a copy when nothing precedes it. toStandardOutput
    // passes a text that already holds its heading line, and there the result has to be appended.
    if (text.empty()) text = std::move(result.text);
    else text += result.text;
    return true;
}

// The last component of a path, with either separator.
std::string fileName(const std::string& path) {
    // "cache/a.bin" gives "a.bin"; a path without a separator is returned whole.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The path must not be empty, as back() needs a last character. The parser refuses an empty OUTPUT
// and a missing one becomes "-", so this holds for the callers here.
bool endsWithSeparator(const std::string& path) { return path.back() == '/' || path.back() == '\\'; }

// "texts" and "texts/" both give "texts/a.txt".
std::string inFolder(const std::string& folder, const std::string& name) {
    return endsWithSeparator(folder) ? folder + name : folder + "/" + name;
}

// Several texts on the standard output, each after a line that names its
// container, so that they can be told apart (and split again).
int toStandardOutput(const std::vector<std::string>& containers, bool raw, const Streams& streams) {
    int status = 0;
    for (const std::string& container : containers) {
        const DisassembleOptions options{container, "-", raw};
        const auto bytes = readInput(container, streams, containerInput);
        std::string text = "// " + inputName(container) + "\n";
        // The heading is already in `text` but nothing has been written yet, so a container that
        // fails here leaves no lone heading on the output.
        if (!bytes || !disassembledText(options, *bytes, text, streams.err)) {
            status = 1;
            continue;
        }
        // A failed write ends the loop, unlike a failed container: the later texts would go to the
        // same stream.
        if (writeOutput("-", text.data(), text.size(), streams) != 0) return 1;
    }
    return status;
}

// Each text as NAME.txt in `folder`, which is made when it is missing.
int toFolder(const std::vector<std::string>& containers, const std::string& folder, bool raw,
             const Streams& streams) {
    // Tested before the folder is made, so this usage error leaves nothing behind on the disk.
    if (standardInputCount(containers) > 0)
        return usageError("disassemble", "the standard input has no name to use in the folder " + folder,
                          streams.err);
    const platform::FolderMade made = platform::makeNamedFolder(folder);
    if (!made.ok) {
        streams.err << "tpfasm-tool: cannot make the folder " << folder << ": " << made.reason << "\n";
        return 1;
    }
    int status = 0;
    // The targets used in this run. "x/a.bin" and "y/a.bin" both lead to "a.txt" in the folder;
    // the second is refused, since writing it would replace the text of the first.
    std::set<std::string> written;
    for (const std::string& container : containers) {
        const std::string target = inFolder(folder, textNameInFolder(container));
        if (!written.insert(target).second) {
            streams.err << "tpfasm-tool: " << container << ": not written, " << target
                        << " already holds the text of another container\n";
            status = 1;
            continue;
        }
        // Each container is read, disassembled and written before the next one, so only one text
        // is held at a time.
        if (runDisassemble({container, target, raw}, streams) != 0) status = 1;
    }
    return status;
}

int runDisassembleArguments(const CommandArguments& args, const Streams& streams) {
    // This has to look at the arguments as given: the next line puts the standard input in place
    // of a missing name.
    if (containerWouldBeTyped("disassemble", args, streams)) return 2;
    const std::vector<std::string> containers = namedOrStandardInput(args.paths);
    if (standardInputCount(containers) > 1)
        return usageError("disassemble", "the standard input can be read once only", streams.err);
    const bool raw = args.has("--raw");
    // Leaving out -o is the same as "-o -".
    const std::string output = args.output.value_or("-");
    // OUTPUT is a folder for several containers, and for one when it is a
    // folder already or ends with a separator; otherwise the one text's file.
    if (output != "-" && (containers.size() > 1 || endsWithSeparator(output) || platform::isNamedFolder(output)))
        return toFolder(containers, output, raw, streams);
    // OUTPUT is "-" or a plain file name by now, and runDisassemble handles both. A single text
    // gets no heading line.
    if (containers.size() == 1) return runDisassemble({containers[0], output, raw}, streams);
    // Several containers get here only when OUTPUT is "-", as any other name has sent them to the
    // folder.
    return toStandardOutput(containers, raw, streams);
}

}  // namespace

std::string textNameInFolder(const std::string& container) {
    std::string name = fileName(container);
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes: "x/shader.v2.bin" becomes "shader.v2.txt". A dot at the very
    // start is part of the name, so ".bin" becomes ".bin.txt" and not just ".txt".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name + ".txt";
}

int runDisassemble(const DisassembleOptions& options, const Streams& streams) {
    // Comes before anything is read or written, so that the output cannot replace the container it
    // is made from. An empty output name counts as "-", here and in the write below.
    if (outputIsAnInput(options.output.empty() ? "-" : options.output, {options.container}, streams)) return 1;
    const auto container = readInput(options.container, streams, containerInput);
    if (!container) return 1;
    std::string text;
    if (!disassembledText(options, *container, text, streams.err)) return 1;
    // Reached only with the complete text in memory, so a container that fails does not touch an
    // existing output file.
    return writeOutput(options.output.empty() ? "-" : options.output, text.data(), text.size(), streams);
}

Subcommand disassembleSubcommand() {
    return {
        "disassemble",
        "disassemble [--raw] [CONTAINER...] [-o OUTPUT]",
        "Prints the assembly text of compiled shaders, checked against their tokens.",
        "Arguments:\n"
        "  CONTAINER  a compiled shader (\"-\", or none given: standard input)\n"
        "  OUTPUT     the file for the text of one CONTAINER (default and \"-\": standard\n"
        "             output); a folder, which gets NAME.txt for each NAME.bin, when\n"
        "             there are several or OUTPUT is a folder or ends with \"/\" (a\n"
        "             missing folder is made)\n"
        "\n"
        "The text is exactly what the batch tool writes as NAME.txt: literals that\n"
        "would not assemble back are repaired, and every line that still does not\n"
        "assemble back to its tokens is named on stderr as a warning. Several texts\n"
        "on the standard output follow one another, each after a line \"// NAME\".\n"
        "\n"
        "Exit status: 0 every container disassembled; 1 a container cannot be read,\n"
        "is no compiled shader or cannot be disassembled (the others are still\n"
        "done), or an output or its folder cannot be written; 2 usage error.\n"
        "\n"
        "Examples:\n"
        "  tpfasm-tool disassemble shader.bin -o shader.txt\n"
        "  tpfasm-tool disassemble < shader.bin | less\n"
        "  tpfasm-tool disassemble ShaderCache/*.bin -o texts/\n",
        {{"--raw", "", "", "the disassembler's text alone, unchecked"},
         outputOption("the text's file, or the folder for several (\"-\": standard output)")},
        runDisassembleArguments,
    };
}

}  // namespace tpfasm::tool
