// Decoding the tokenized program, one instruction at a time, into
// records. Every read is checked against the end of the program: an
// instruction that does not fit is reported, never read past.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/instruction.h"

namespace tpfasm::format {

enum class DecodeStatus {
    ok,
    truncated,  // the instruction's tokens run past the end of the program
    malformed,  // a length of zero, an operand that overruns the instruction
};

// Decodes the instruction at `position` of `program` (`count` tokens).
DecodeStatus decodeInstruction(const std::uint32_t* program, std::size_t count, std::size_t position,
                               Instruction& out);

// Decodes one operand at the start of `tokens` (`count` of them) into the
// next operand slot of `owner`, as operands outside an instruction are
// stored (shader messages carry theirs in a custom-data block). Returns
// the tokens it took; 0 when the operand does not fit or `owner` is full.
std::size_t decodeOperandInto(const std::uint32_t* tokens, std::size_t count, Instruction& owner);

}  // namespace tpfasm::format
