// Printing custom-data blocks: the immediate constant buffer with its row
// layout, shader messages (printf / errorf), and the line the listing
// gives every block it cannot show.
#pragma once

#include <string>

#include "disassembler/text_out.h"

#include "disassembler/instruction_record.h"

namespace tpfasm::disasm {

// Appends the block's text; continuation lines of an immediate constant
// buffer start with `indent` blanks plus the width of the opening words.
void appendCustomData(TextOut& out, const Instruction& inst, unsigned indent);

}  // namespace tpfasm::disasm
