// The walk over a disassembly text in step with the program's tokens:
// which lines are checked, with which tokens, and where the checked text
// goes back.
#pragma once

#include <functional>
#include <string>

#include "base/types.h"

namespace tpfasm {

// Checks one line, or one joined constant-buffer block, against its
// compiled tokens and returns the text to put in its place.
using LineCheck = std::function<std::string(std::string text, TokenList reference)>;

// Walks `lines` (the platform's text after line splitting) beside
// `program`, the words of the shader chunk from the version token on, and
// replaces every checked line by what `check` returns. Comment lines,
// "#line" markers and empty lines stay as they are; a comment after an
// instruction is not handed to `check` and stays after its result.
// The walk never takes a word past the end of `program`: a line whose
// instruction would run past it gets the words that are left (possibly
// none), and so fails its check.
void checkLines(LineList& lines, const TokenList& program, const LineCheck& check);

}  // namespace tpfasm
