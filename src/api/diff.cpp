/*
 * Compares the programs of two inputs and reports whether they are the same, how many instructions
 * differ, the first difference and a unified diff. Both inputs are first turned into programs and
 * their diagnostics gathered under their own names; the comparison runs when both are usable.
 * Exceptions other than bad_alloc end as a diagnostic.
 */
#include <algorithm>
#include <stdexcept>

#include "check/input_program.h"
#include "rebuild/program_comparison.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::api {

namespace {

// What kept the input from giving a program, as diagnostics under its name.
bool gather(const InputProgram& input, const std::string& name, std::vector<Diagnostic>& out) {
    if (!input.problem.empty()) out.push_back({name, 0, 0, Severity::error, input.problem});
    for (const tpfasm::Diagnostic& d : withNotes(input.diagnostics))
        out.push_back({name, d.line, d.column,
                       d.severity == tpfasm::Severity::error  ? Severity::error
                       : d.severity == tpfasm::Severity::note ? Severity::note
                                                              : Severity::warning,
                       d.message});
    // Without this an empty program with nothing reported would fail the diff and give the user no
    // reason.
    if (input.problem.empty() && input.program.empty() && input.diagnostics.empty())
        out.push_back({name, 0, 0, Severity::error, "no program"});
    return input.usable();
}

DiffResult diffOrThrow(const Bytes& a, const Bytes& b, const DiffOptions& options) {
    DiffResult result;
    const WordsFrom from = options.fromText ? WordsFrom::text : WordsFrom::reference;
    // Each input is read with the other as its second argument, so the order is swapped for b.
    const InputProgram programA = programOfInput(a, b, from), programB = programOfInput(b, a, from);
    const bool usableA = gather(programA, options.nameA, result.diagnostics);
    const bool usableB = gather(programB, options.nameB, result.diagnostics);
    // Tested after both calls to gather, so the problems of b are reported even when a is
    // unusable.
    if (!usableA || !usableB) return result;
    const ProgramComparison comparison = comparePrograms(programA.program, programB.program);
    result.ok = true;
    result.same = comparison.differing == 0;
    result.differingInstructions = comparison.differing;
    if (const auto first = firstDifference(comparison)) {
        result.line = first->lineA;
        // The first difference may have no instruction on the side of a, and then the text comes
        // from b, though the line number is still lineA.
        std::string text = first->a ? comparison.a.texts[*first->a] : comparison.b.texts[*first->b];
        std::replace(text.begin(), text.end(), '\n', ' ');
        result.lineText = std::move(text);
    }
    result.unified = unifiedDiff(comparison, options.nameA, options.nameB);
    return result;
}

}  // namespace

DiffResult diff(const Bytes& a, const Bytes& b, const DiffOptions& options) {
    try {
        return diffOrThrow(a, b, options);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        DiffResult result;
        // The name is empty because the exception does not tell which input it came from.
        result.diagnostics.push_back({"", 0, 0, Severity::error, e.what()});
        return result;
    }
}

}  // namespace tpfasm::api
