// The level-9 program of a 4_0_level_9_x container (shader-model-2 token
// format) decoded into records: one per instruction, with its operands,
// the values of a definition and the usage token of a declaration. The
// decoder reads through a bounds-checked view: a program that runs past
// its bytes, an instruction longer than its operands allow or an unknown
// opcode makes the whole program a failure, never a read past the end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "disassembler/reflection_bytes.h"
#include "format/sm2_tables.h"

namespace tpfasm {

struct Level9Operand {
    std::uint32_t type = 0;
    std::uint32_t number = 0;
    std::uint32_t select = 0;    // write mask (destination) or swizzle (source)
    std::uint32_t modifier = 0;  // result modifier bits, or the source modifier
    std::uint32_t shift = 0;     // destination only
    bool relative = false;
    std::uint32_t relativeType = 0;
    std::uint32_t relativeNumber = 0;
    std::uint32_t relativeComponent = 0;
};

struct Level9Instruction {
    const format::Sm2OpcodeRow* row = nullptr;
    std::uint32_t controls = 0;
    bool predicated = false;  // operands[1] is then the predicate register
    bool coissued = false;
    bool hasDestination = false;
    std::uint8_t operandCount = 0;
    std::array<Level9Operand, 6> operands{};
    std::uint8_t valueCount = 0;  // def, defi, defb
    std::array<std::uint32_t, 4> values{};
    std::uint32_t usageToken = 0;  // dcl
};

struct Level9Program {
    std::uint32_t version = 0;
    std::vector<Level9Instruction> instructions;
    // The comment holding debug information, without its tag; empty
    // when there is none.
    ChunkBytes debug;
};

bool isPixelProgram(const Level9Program& program);

// Decodes the program in `bytes` (version token first).
bool decodeLevel9Program(const ChunkBytes& bytes, Level9Program& out);

}  // namespace tpfasm
