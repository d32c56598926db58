// The level-9 part of a container (chunk Aon9, and the XNAP/XNAS chunks of
// the same layout): the shader-model-2 bytecode and the tables that map
// constant buffers, loop registers and samplers onto its registers.
#pragma once

#include <cstdint>
#include <vector>

#include "disassembler/level9_debug.h"
#include "disassembler/level9_program.h"
#include "disassembler/reflection_bytes.h"

namespace tpfasm {

struct Level9ConstantMapping {
    std::uint16_t buffer = 0;
    std::uint16_t startRegister = 0;
    std::uint16_t registerCount = 0;
    std::uint16_t targetRegister = 0;
    std::uint8_t conversion[4] = {};  // format::Level9Conversion per component
};

struct Level9LoopMapping {
    std::uint16_t buffer = 0;
    std::uint16_t sourceRegister = 0;
    std::uint16_t component = 0;
    std::uint16_t targetRegister = 0;
};

struct Level9SamplerMapping {
    std::uint8_t targetSampler = 0;
    std::uint8_t sourceSampler = 0;
    std::uint8_t sourceResource = 0;
};

struct Level9RuntimeMapping {
    std::uint16_t description = 0;
    std::uint16_t targetRegister = 0;
};

// Instruction slots of the level-9 program, as its footer counts them.
struct Level9Slots {
    bool pixelShader = false;
    std::uint32_t texture = 0;
    std::uint32_t arithmetic = 0;
};

struct Level9Part {
    std::vector<Level9ConstantMapping> constants;
    std::vector<Level9LoopMapping> loops;
    std::vector<Level9SamplerMapping> samplers;
    std::vector<Level9RuntimeMapping> runtime;
    Level9Slots slots;
    Level9Program program;
    bool hasDebug = false;
    Level9Debug debug;
};

// False when a table or the program does not fit inside the chunk, or
// the program or its debug information cannot be decoded.
bool readLevel9(const ChunkBytes& chunk, Level9Part& out);

}  // namespace tpfasm
