/*
 * Turns a container into text, either straight from the platform's disassembler (raw) or through
 * the checked text, which also lists the lines that did not assemble back. A nonzero status
 * becomes an error message and no text. On success the failed lines become warnings placed in the
 * text, and a comment header that cannot be read adds one more at the front.
 */
#include <algorithm>
#include <stdexcept>

#include "api/checked_text.h"
#include "api/disassembly_failure.h"
#include "api/text_lines.h"
#include "base/split_lines.h"
#include "check/disassemble_and_check.h"
#include "disassembler/comment_header.h"
#include "platform/shader_disassembler.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::api {

namespace {

// The lines of `text` that did not assemble back, by their first place.
std::vector<Diagnostic> failedLineWarnings(const std::string& text, const std::vector<std::string>& failed,
                                           const std::string& name) {
    const LineList lines = splitLines(text);
    std::vector<Diagnostic> warnings;
    for (const std::string& line : failed) {
        Diagnostic d{name, 0, 0, Severity::warning, "does not assemble back to its tokens: " + line};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t column = firstColumn(lines[i]);
            // Compares everything after the indentation, so the whole line must match: with four
            // leading blanks the column is 5 and the comparison starts at index 4. A longer line
            // that merely begins with the same words is passed over.
            if (lines[i].compare(column - 1, std::string::npos, line) == 0) {
                d.line = i + 1;
                d.column = column;
                break;
            }
        }
        warnings.push_back(std::move(d));
    }
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return warnings;
}

DisassembleResult disassembleOrThrow(const Bytes& container, const DisassembleOptions& options) {
    DisassembleResult result;
    std::int32_t status;
    std::vector<std::string> failed;
    if (options.raw) {
        // The raw path leaves the failed list empty, so it gives no warnings about lines.
        status = platform::disassemble(container.data(), container.size(), disassembleFlags, result.text);
    } else {
        CheckedText checked = checkedText(container);
        status = checked.status;
        result.text.assign(checked.text.begin(), checked.text.end());
        failed = std::move(checked.failedLines);
    }
    if (status != 0) {
        // Drops whatever was written before the failure, so a failed result carries no partial
        // text.
        result.text.clear();
        result.error = disassemblyFailure(container, status);
        return result;
    }
    result.ok = true;
    result.diagnostics = failedLineWarnings(result.text, failed, options.containerName);
    // A header that cannot be read is left out of the text: say so.
    if (!result.text.starts_with("//")) {
        if (const auto header = commentHeaderProblem(container.data(), container.size());
            header.status == HeaderStatus::unreadable)
            result.diagnostics.insert(result.diagnostics.begin(),
                                      Diagnostic{options.containerName, 0, 0, Severity::warning,
                                                 "the comment header is left out: " + header.why});
    }
    return result;
}

}  // namespace

DisassembleResult disassemble(const Bytes& container, const DisassembleOptions& options) {
    try {
        return disassembleOrThrow(container, options);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        DisassembleResult result;
        result.error = e.what();
        return result;
    }
}

}  // namespace tpfasm::api
