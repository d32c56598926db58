#include <stdexcept>

#include "api/text_lines.h"
#include "base/split_lines.h"
#include "rebuild/rebuild.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::api {

AssembleResult assemble(std::string_view text, const Bytes& original, const AssembleOptions& options) {
    AssembleResult result;
    const ByteBuffer textBytes(text.begin(), text.end());
    RebuildResult rebuilt;
    try {
        rebuilt = rebuildShaderChunkReporting(textBytes, original);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        result.diagnostics.push_back({options.containerName, 0, 0, Severity::error, e.what()});
        return result;
    }
    const Severity kind = options.strict ? Severity::error : Severity::warning;
    if (!rebuilt.headerSeen)
        result.diagnostics.push_back({options.textName, 0, 0, kind, "no shader-model line; the program is empty"});
    const LineList lines = splitLines(textBytes.data(), textBytes.size());
    for (std::size_t number : rebuilt.linesWithoutWords) {
        const std::string line = number >= 1 && number <= lines.size() ? lines[number - 1] : std::string();
        result.diagnostics.push_back(
            {options.textName, number, firstColumn(line), kind, "no encoding for this line: " + line});
    }
    result.ok = !options.strict || result.diagnostics.empty();
    if (result.ok) result.container = std::move(rebuilt.container);
    return result;
}

}  // namespace tpfasm::api
