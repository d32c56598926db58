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

std::uint32_t slotsOf(std::uint32_t op) {
    switch (op) {
        case sm2M4x4:
        case sm2M3x4: return 4;
        case sm2M4x3:
        case sm2M3x3:
        case sm2Pow:
        case sm2Nrm:
        case sm2Rep: return 3;
        case sm2M3x2:
        case sm2Crs:
        case sm2Dp2add:
        case sm2Endrep: return 2;
        case sm2Sincos: return 8;
        case sm2Dcl:
        case sm2Def:
        case sm2Defi:
        case sm2Defb: return 0;
        default: return 1;
    }
}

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

bool countSlots(const ChunkBytes& c, Level9Slots& slots) {
    std::uint32_t size = 0, offset = 0, version = 0;
    if (!c.u32(bytecodeSizeAt, size) || !c.u32(bytecodeOffsetAt, offset)) return false;
    if (!c.fits(offset, size) || !c.u32(offset, version)) return false;
    slots.pixelShader = (version >> 16) == 0xFFFF;
    const std::uint64_t end = std::uint64_t(offset) + size;
    std::uint64_t p = std::uint64_t(offset) + 4;
    std::uint32_t token = 0;
    while (p + 4 <= end && c.u32(p, token)) {
        const std::uint32_t op = token & 0xFFFF;
        if (op == sm2End) break;
        if (op == sm2Comment) {
            p += 4 + 4ull * ((token >> 16) & 0x7FFF);
            continue;
        }
        if (op == sm2Tex || op == sm2Texldd || op == sm2Texldl) ++slots.texture;
        else slots.arithmetic += slotsOf(op);
        p += 4 + 4ull * ((token >> 24) & 0xF);
    }
    return true;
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
    return tables && countSlots(c, out.slots);
}

}  // namespace tpfasm
