/*
 * Gets the program words for one input of a comparison, by reading a container or assembling a
 * text, and keeps what went wrong beside them for usable() to judge.
 */
#include "check/input_program.h"

#include <algorithm>
#include <stdexcept>

#include "rebuild/program_diff.h"

namespace tpfasm {

bool isCompiledShader(const ByteBuffer& bytes) {
    // The size test comes first, so a shorter input counts as text.
    return bytes.size() >= 4 && bytes[0] == 'D' && bytes[1] == 'X' && bytes[2] == 'B' && bytes[3] == 'C';
}

bool InputProgram::usable() const {
    return !program.empty() && problem.empty() &&
           std::none_of(diagnostics.begin(), diagnostics.end(),
                        [](const Diagnostic& d) { return d.severity == Severity::error; });
}

InputProgram programOfInput(const ByteBuffer& input, const ByteBuffer& other, WordsFrom from) {
    InputProgram out;
    if (isCompiledShader(input)) {
        try {
            out.program = shaderProgramWords(input);
        } catch (const std::invalid_argument&) {
            // The program stays empty here; exceptions of other types pass on to the caller.
            out.problem = "its program chunk (SHDR or SHEX) cannot be read";
        }
        return out;
    }
    out.isText = true;
    out.text = prepareToolText(input);
    CheckedProgram checked = assembleProgramChecked(out.text, isCompiledShader(other) ? &other : nullptr, from);
    out.program = std::move(checked.program);
    out.diagnostics = std::move(checked.diagnostics);
    return out;
}

}  // namespace tpfasm
