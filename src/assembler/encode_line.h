// The assembler's one entry: a line of shader assembly text in, the
// program tokens that encode it out (empty when the line is not known).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assembler/encode_notes.h"

#include "base/types.h"

namespace tpfasm {

TokenList encodeLine(std::string line);

// The same encoding of a line that stays where it is: the check and the
// rebuild hand over views into text they hold, with no copy per line.
// (A name of its own: encodeLine is passed around as one function.)
TokenList encodeLineView(std::string_view line);

// The same tokens, with the reasons the encoders noted on the way: a name
// no rule knows, a missing operand, a register type, component letter or
// literal that does not read. Offsets are into `line`.
struct ExplainedLine {
    TokenList tokens;
    std::vector<EncodeNote> notes;
};
ExplainedLine encodeLineExplained(std::string_view line);

}  // namespace tpfasm
