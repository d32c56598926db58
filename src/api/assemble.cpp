/*
 * Assembles text against an original container and returns a new container with diagnostics and
 * instruction counts. The outcome of the checked assembly is sorted in a fixed order: an exception
 * or a container problem ends the call, then the line diagnostics are copied, then a failed
 * read-back ends it, and last the permissive option decides success.
 */
#include <stdexcept>

#include "check/assemble_checked.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::api {

namespace {

// Permissive lowers an error to a warning, while a note stays a note either way.
Severity severityOf(const tpfasm::Diagnostic& d, bool permissive) {
    if (d.severity == tpfasm::Severity::note) return Severity::note;
    return d.severity == tpfasm::Severity::error && !permissive ? Severity::error : Severity::warning;
}

}  // namespace

AssembleResult assemble(std::string_view text, const Bytes& original, const AssembleOptions& options) {
    AssembleResult result;
    CheckedAssembly checked;
    try {
        checked = assembleChecked(prepareToolText(ByteBuffer(text.begin(), text.end())), original,
                                  options.fromText ? WordsFrom::text : WordsFrom::reference);
    } catch (const std::bad_alloc&) {
        // bad_alloc is a std::exception too, so this handler must stand first or it would become a
        // diagnostic.
        throw;
    } catch (const std::exception& e) {
        result.diagnostics.push_back({options.containerName, 0, 0, Severity::error, e.what()});
        return result;
    }
    if (!checked.containerProblem.empty()) {
        result.diagnostics.push_back({options.containerName, 0, 0, Severity::error, checked.containerProblem});
        return result;
    }
    for (const tpfasm::Diagnostic& d : withNotes(checked.diagnostics))
        result.diagnostics.push_back({options.textName, d.line, d.column, severityOf(d, options.permissive), d.message});
    // Returns before ok is set, so permissive does not let through a container that fails to read
    // back.
    if (!checked.readBackProblem.empty()) {
        result.diagnostics.push_back({options.textName, 0, 0, Severity::error,
                                      "the assembled container does not read back: " + checked.readBackProblem});
        return result;
    }
    result.keptInstructions = checked.keptInstructions;
    result.assembledInstructions = checked.assembledInstructions;
    result.ok = options.permissive || !checked.hasErrors();
    if (result.ok) result.container = std::move(checked.container);
    return result;
}

}  // namespace tpfasm::api
