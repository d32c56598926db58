// What the validator reads of a declaration's operand: whether an index
// is a plain number, the components a declaration names, and a mask as
// its letters.
#pragma once

#include <cstdint>
#include <string>

#include "format/instruction.h"
#include "format/operand_types.h"

namespace tpfasm {

inline bool immediateIndex(const format::Operand& op, unsigned i) {
    return op.indexDimension > i && op.index[i].representation == format::indexImmediate32;
}

// The components a declaration names (0: none, as "dcl_input vCoverage").
inline std::uint8_t declaredMask(const format::Operand& op) {
    return op.components == format::componentsFour && op.selectionMode == format::selectionMask
               ? std::uint8_t(op.selection & 0xF)
               : 0;
}

// "xz" for the mask of x and z.
inline std::string maskLetters(std::uint8_t mask) {
    std::string out;
    for (unsigned k = 0; k < 4; ++k)
        if (mask & (1u << k)) out += "xyzw"[k];
    return out;
}

}  // namespace tpfasm
