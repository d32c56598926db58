// The program an input of a comparison stands for: a compiled shader's
// own, or the program an assembly text assembles to with every check of the
// per-file assembly (aligned with the other input's program, as assemble
// aligns a text with its container, when that is a compiled shader).
#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "check/assemble_checked.h"
#include "check/diagnostic.h"

namespace tpfasm {

// A container starts with "DXBC"; anything else is taken as a text.
bool isCompiledShader(const ByteBuffer& bytes);

struct InputProgram {
    TokenList program;  // empty when there is none
    bool isText = false;
    ByteBuffer text;  // the text as read (prepareToolText), for showing its lines
    std::vector<Diagnostic> diagnostics;  // about the text
    std::string problem;  // why a compiled shader gives no program
    // A program, and no error on the way to it.
    bool usable() const;
};

InputProgram programOfInput(const ByteBuffer& input, const ByteBuffer& other, WordsFrom from);

}  // namespace tpfasm
