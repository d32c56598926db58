// Decoding the tokenized program, one instruction at a time, into
// records. Every read is checked against the end of the program: an
// instruction that does not fit is reported, never read past.
#pragma once

#include <cstddef>
#include <cstdint>

#include "disassembler/instruction_record.h"

namespace tpfasm::disasm {

enum class DecodeStatus {
    ok,
    truncated,  // the instruction's tokens run past the end of the program
    malformed,  // a length of zero, an operand that overruns the instruction
};

// Decodes the instruction at `position` of `program` (`count` tokens).
DecodeStatus decodeInstruction(const std::uint32_t* program, std::size_t count, std::size_t position,
                               Instruction& out);

}  // namespace tpfasm::disasm
