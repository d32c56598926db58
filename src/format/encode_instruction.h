// Records to words: the words of an instruction record, each token built
// from its fields (token_fields.h). What the decoder reads from a word,
// this writes back: an instruction decoded and encoded again gives its
// words, but for what the record does not keep (an extension that names
// no modifier, bits no field reads).
#pragma once

#include "base/types.h"
#include "format/instruction.h"

namespace tpfasm::format {

// The words of operand `op`: its token, its extension when it carries a
// modifier, a precision or the nonuniform note, then its literal values or
// its indices (a relative index as the operand of `owner` it names).
void appendOperandWords(const Instruction& owner, const Operand& op, TokenList& out);

// The words of `inst`: the opcode token, the extended opcode tokens it
// has (texel offsets, resource dimension, return types), its operands and
// plain tokens in the order of its opcode's layout, then the rest. The
// opcode token counts the length (a custom-data block its second word).
void appendInstructionWords(const Instruction& inst, TokenList& out);

}  // namespace tpfasm::format
