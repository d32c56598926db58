// Printing declaration records: each dcl_* line has its own arrangement
// of keywords, operands and counts.
#pragma once

#include <string>

#include "disassembler/text_out.h"

#include "disassembler/instruction_record.h"
#include "disassembler/opcode_table.h"

namespace tpfasm::disasm {

void appendDeclaration(TextOut& out, const Instruction& inst, const OpcodeInfo& info);

}  // namespace tpfasm::disasm
