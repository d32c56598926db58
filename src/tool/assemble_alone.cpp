/*
 * Makes a compiled shader from a listing with no reference container beside it. The prepared text
 * goes through buildChecked once, and all that follows reads that one result: first its
 * diagnostics, then its problems, then its bytes. Nothing is written until the errors, the
 * container problem and the read-back problem have been looked at in that order, and the summary
 * comes only after the write succeeded.
 */
#include "tool/assemble_alone.h"

#include <ostream>

#include "base/split_lines.h"
#include "check/build_checked.h"
#include "tool/diagnostic_text.h"
#include "tool/tool_files.h"

namespace tpfasm::tool {

int runAssembleAlone(const AssembleAloneOptions& options, const Streams& streams) {
    if (outputIsAnInput(options.output, {options.text}, streams)) return 1;
    auto rawText = readInput(options.text, streams, textInput);
    if (!rawText) return 1;
    const ByteBuffer text = prepareToolText(*rawText);
    const BuiltAssembly built = buildChecked(text);
    const CheckedAssembly& result = built.checked;

    // An empty text gets an empty list, so splitLines is not handed the data pointer of an empty
    // buffer, which may be null.
    const LineList lines = text.empty() ? LineList() : splitLines(text.data(), text.size());
    const std::string name = inputName(options.text);
    std::size_t errors = 0;
    for (const Diagnostic& d : withNotes(result.diagnostics)) {
        streams.err << diagnosticText(name, d, lines, options.permissive);
        if (d.severity == Severity::error) ++errors;
    }
    const std::string output = outputName(options.output);
    if (errors > 0 && !options.permissive) {
        streams.err << "tpfasm-tool: " << errors << (errors == 1 ? " error" : " errors") << "; " << output
                    << " not written (--permissive writes what the lenient rules give)\n";
        return 1;
    }
    // This and the read-back check below do not ask for `permissive`: lenient rules let errors in
    // the text pass, not a container that failed.
    if (!result.containerProblem.empty()) {
        streams.err << name << ": error: " << result.containerProblem << "\ntpfasm-tool: " << output << " not written\n";
        return 1;
    }
    if (!result.readBackProblem.empty()) {
        streams.err << output << ": error: the built container does not read back: " << result.readBackProblem
                    << "\ntpfasm-tool: " << output << " not written\n";
        return 1;
    }
    if (writeOutput(options.output, result.container.data(), result.container.size(), streams) != 0) return 1;
    std::ostream& summary = options.output == "-" ? streams.err : streams.out;
    summary << output << ": built from the text alone:";
    for (const std::string& chunk : built.chunks) summary << ' ' << chunk;
    summary << "\n";
    // What the header shows that this container does not hold.
    for (const std::string& section : built.left)
        streams.err << name << ": warning: '" << section << "' gives no chunk: " << output << " is built without it\n";
    // Errors get this far only under `permissive`, so they are counted as warnings here and the
    // status stays 0.
    if (errors > 0)
        streams.err << "tpfasm-tool: " << errors << (errors == 1 ? " warning" : " warnings") << "; " << output
                    << " written as the lenient rules read the text\n";
    return 0;
}

}  // namespace tpfasm::tool
