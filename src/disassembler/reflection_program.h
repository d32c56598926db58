// The few facts of the tokenized program that the comment header shows:
// the program type, the global flags and the tessellator declarations.
#pragma once

#include <cstdint>

#include "disassembler/reflection_bytes.h"

namespace tpfasm {

struct ProgramFacts {
    std::uint32_t programType = 0;  // format::ProgramType
    std::uint32_t globalFlags = 0;  // format::GlobalFlag, the flags of dcl_globalFlags
    std::uint32_t tessDomain = 0;
    std::uint32_t tessPartitioning = 0;
    std::uint32_t tessOutputPrimitive = 0;
    std::uint32_t inputControlPoints = 0;
    std::uint32_t outputControlPoints = 0;
    bool sampleInterpolation = false;  // an input interpolated per sample
};

// Reads the version token and walks the declarations at the head of the
// program; false when the chunk is too short for the version and length
// tokens. A declaration that runs past the chunk ends the walk.
bool readProgramFacts(const ChunkBytes& program, ProgramFacts& out);

}  // namespace tpfasm
