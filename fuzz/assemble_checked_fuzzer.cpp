// The per-file assembly with every check on an arbitrary text and
// container: nothing but running out of memory escapes it, every
// diagnostic points at a line and column the text has, and a result
// without an error reads back.
#include <new>

#include "base/split_lines.h"
#include "check/assemble_checked.h"
#include "fuzz_support.h"

using tpfasm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tpfasm;
    fuzz::TextAndContainer input = fuzz::splitTextAndContainer(data, size);
    if (!input.present) return 0;
    const ByteBuffer text = prepareToolText(ByteBuffer(input.text.begin(), input.text.end()));
    const CheckedAssembly result = assembleChecked(text, input.container);

    const LineList lines = text.empty() ? LineList() : splitLines(text.data(), text.size());
    for (const Diagnostic& d : result.diagnostics) {
        require(!d.message.empty(), "a diagnostic without a message");
        require(d.line <= lines.size() + 1, "a diagnostic past the last line");
        if (d.line == 0 || d.column == 0 || d.line > lines.size()) continue;
        require(d.column <= lines[d.line - 1].size() + 1, "a diagnostic's column past the end of its line");
    }
    if (!result.hasErrors()) {
        require(result.readBackProblem.empty() && result.containerProblem.empty(),
                "a result without an error that does not read back");
    }
    return 0;
}
