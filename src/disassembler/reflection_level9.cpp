#include "disassembler/reflection_level9.h"

#include "format/reflection_values.h"

namespace tpfasm {

namespace {

using namespace format;

// Header words: [2] bytecode size, [3] bytecode offset, then one word per
// table holding its entry count (low half) and offset (high half).
constexpr std::uint32_t bytecodeSizeAt = 8;
constexpr std::uint32_t bytecodeOffsetAt = 12;
constexpr std::uint32_t constantTableAt = 16;
constexpr std::uint32_t loopTableAt = 20;
constexpr std::uint32_t samplerTableAt = 28;
constexpr std::uint32_t runtimeTableAt = 32;

// Reads the table whose count and offset sit in the header word at `at`,
// each entry of entrySize bytes decoded by read(entryOffset, entry).
template <typename Entry, typename Read>
bool readTable(const ChunkBytes& c, std::uint32_t at, std::uint32_t entrySize, std::vector<Entry>& out,
               Read read) {
    std::uint32_t word = 0;
    if (!c.u32(at, word)) return false;
    return readArray(c, word >> 16, word & 0xFFFF, entrySize, out, [&](std::uint64_t e, Entry& entry) {
        read(e, entry);
        return true;
    });
}

// The program, its debug information and the slots that the footer counts.
bool readProgram(const ChunkBytes& c, Level9Part& part) {
    std::uint32_t size = 0, offset = 0;
    if (!c.u32(bytecodeSizeAt, size) || !c.u32(bytecodeOffsetAt, offset) || !c.fits(offset, size)) return false;
    if (!decodeLevel9Program(ChunkBytes{c.data + offset, size}, part.program)) return false;
    part.slots.pixelShader = isPixelProgram(part.program);
    for (const Level9Instruction& ins : part.program.instructions) {
        if (ins.row->texture) ++part.slots.texture;
        else part.slots.arithmetic += ins.row->slots;
    }
    part.hasDebug = part.program.debug.size != 0;
    return !part.hasDebug || readLevel9Debug(part.program.debug, part.debug);
}

}  // namespace

bool readLevel9(const ChunkBytes& c, Level9Part& out) {
    const bool tables =
        readTable(c, constantTableAt, 12, out.constants,
                  [&](std::uint64_t e, Level9ConstantMapping& m) {
                      c.u16(e, m.buffer);
                      c.u16(e + 2, m.startRegister);
                      c.u16(e + 4, m.registerCount);
                      c.u16(e + 6, m.targetRegister);
                      for (int j = 0; j < 4; ++j) c.u8(e + 8 + j, m.conversion[j]);
                  }) &&
        readTable(c, loopTableAt, 8, out.loops,
                  [&](std::uint64_t e, Level9LoopMapping& m) {
                      c.u16(e, m.buffer);
                      c.u16(e + 2, m.sourceRegister);
                      c.u16(e + 4, m.component);
                      c.u16(e + 6, m.targetRegister);
                  }) &&
        readTable(c, samplerTableAt, 4, out.samplers,
                  [&](std::uint64_t e, Level9SamplerMapping& m) {
                      c.u8(e, m.sourceResource);
                      c.u8(e + 1, m.sourceSampler);
                      c.u8(e + 2, m.targetSampler);
                  }) &&
        readTable(c, runtimeTableAt, 4, out.runtime, [&](std::uint64_t e, Level9RuntimeMapping& m) {
            c.u16(e, m.description);
            c.u16(e + 2, m.targetRegister);
        });
    return tables && readProgram(c, out);
}

}  // namespace tpfasm
