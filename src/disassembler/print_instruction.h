// Printing one decoded record as its listing line (without indentation
// and line feed): ordinary instructions here, declarations in
// print_declaration, custom data in print_custom_data.
#pragma once

#include <string>

#include "disassembler/text_out.h"

#include "disassembler/instruction_record.h"
#include "disassembler/opcode_table.h"

namespace tpfasm::disasm {

// The name with every suffix the opcode token and its extended tokens
// carry: _z/_nz, _sat, _aoffimmi(u,v,w), _indexable(dim)(types), _uint,
// and the [precise] mask among them.
void appendInstructionName(TextOut& out, const Instruction& inst, const OpcodeInfo& info);

// "(float,float,float,float)" from four packed 4-bit return types.
void appendReturnTypes(TextOut& out, std::uint32_t packed);

// Name and operands of an ordinary instruction.
void appendInstruction(TextOut& out, const Instruction& inst, const OpcodeInfo& info);

// "sync_uglobal_g_t" from the sync flags.
void appendSync(TextOut& out, const Instruction& inst);

// "fcall fp0[1][0]": the interface operand, then the call site.
void appendInterfaceCall(TextOut& out, const Instruction& inst);

}  // namespace tpfasm::disasm
