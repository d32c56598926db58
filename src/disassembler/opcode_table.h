// The disassembler reads the shared opcode table; its names here.
#pragma once

#include "format/opcode_table.h"

namespace tpfasm::disasm {

using format::Layout;
using format::LiteralType;
using format::literalTypeOf;
using format::Nesting;
using format::OpcodeInfo;
using format::opcodeInfo;
using format::PrintKind;

}  // namespace tpfasm::disasm
