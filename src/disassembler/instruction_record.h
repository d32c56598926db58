// The disassembler's instruction: the record of format/instruction.h, and
// how the release that made the listing prints exact ties of float
// literals (set by the caller from the container; decoding leaves it).
#pragma once

#include "disassembler/release_rules.h"
#include "format/decode_instruction.h"
#include "format/instruction.h"

namespace tpfasm::disasm {

using format::DecodeStatus;
using format::decodeInstruction;
using format::decodeOperandInto;
using format::maxIndexOperands;
using format::maxOperands;
using format::maxRawTokens;
using format::Operand;
using format::OperandIndex;

struct Instruction : format::Instruction {
    TieRounding ties = TieRounding::halfUp;
};

}  // namespace tpfasm::disasm
