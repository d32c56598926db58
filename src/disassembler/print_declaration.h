// Printing declaration records: each dcl_* line has its own arrangement
// of keywords, operands and counts.
#pragma once

#include <string>

#include "disassembler/instruction_record.h"
#include "disassembler/opcode_table.h"

namespace tpfasm::disasm {

void appendDeclaration(std::string& out, const Instruction& inst, const OpcodeInfo& info);

}  // namespace tpfasm::disasm
