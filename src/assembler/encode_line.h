// The assembler's one entry: a line of shader assembly text in, the
// program tokens that encode it out (empty when the line is not known).
#pragma once

#include <string>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

TokenList encodeLine(std::string line);

// The same encoding of a line that stays where it is: the check and the
// rebuild hand over views into text they hold, with no copy per line.
// (A name of its own: encodeLine is passed around as one function.)
TokenList encodeLineView(std::string_view line);

}  // namespace tpfasm
