#include "tool/assemble_command.h"

#include <iostream>
#include <stdexcept>

#include "rebuild/rebuild.h"
#include "base/split_lines.h"
#include "platform/files.h"
#include "tool/output_file.h"

namespace tpfasm::tool {

namespace {

// Names every line the rebuild left without words, as warnings or, when
// strict, as errors. Returns how many there were.
std::size_t reportLinesWithoutWords(const AssembleOptions& options, const ByteBuffer& text,
                                    const RebuildResult& result, std::ostream& err) {
    const char* kind = options.strict ? "error" : "warning";
    if (!result.headerSeen) {
        err << options.text << ": " << kind << ": no shader-model line; the program is empty\n";
    }
    if (result.linesWithoutWords.empty()) return result.headerSeen ? 0 : 1;
    const LineList lines = splitLines(text.data(), text.size());
    for (std::size_t number : result.linesWithoutWords) {
        err << options.text << ':' << number << ": " << kind << ": no encoding for this line: ";
        if (number >= 1 && number <= lines.size()) err << lines[number - 1];
        err << '\n';
    }
    return result.linesWithoutWords.size() + (result.headerSeen ? 0 : 1);
}

}  // namespace

int runAssemble(const AssembleOptions& options, std::ostream& err) {
    auto text = platform::readFile(options.text);
    if (!text) {
        err << "tpfasm-tool: cannot read " << options.text << "\n";
        return 1;
    }
    auto container = platform::readFile(options.container);
    if (!container) {
        err << "tpfasm-tool: cannot read " << options.container << "\n";
        return 1;
    }

    RebuildResult result;
    try {
        result = rebuildShaderChunkReporting(*text, std::move(*container));
    } catch (const std::exception& e) {
        err << "tpfasm-tool: " << options.container << ": " << e.what() << "\n";
        return 1;
    }

    const std::size_t problems = reportLinesWithoutWords(options, *text, result, err);
    if (options.strict && problems > 0) {
        err << "tpfasm-tool: " << options.output << " not written (--strict)\n";
        return 1;
    }
    return writeOutputFile(options.output, result.container.data(), result.container.size(), err);
}

int runAssemble(const Arguments& args, std::ostream& out, std::ostream& err) {
    ParsedAssemble parsed = parseAssembleArguments(args);
    if (parsed.help) {
        out << assembleUsage << "\n";
        return 0;
    }
    if (!parsed.error.empty()) {
        err << "tpfasm-tool assemble: " << parsed.error << "\n" << assembleUsage << "\n";
        return 2;
    }
    return runAssemble(parsed.options, err);
}

int runAssemble(const Arguments& args) { return runAssemble(args, std::cout, std::cerr); }

}  // namespace tpfasm::tool
