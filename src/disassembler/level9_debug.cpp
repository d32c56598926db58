#include "disassembler/level9_debug.h"

#include <algorithm>

namespace tpfasm {

namespace {

// Header words: its size, the creator, a reserved word, then count and
// offset of the files, of the instructions and of the variables, and the
// entry point's name.
constexpr std::uint32_t fileCountAt = 12;
constexpr std::uint32_t instructionCountAt = 20;
constexpr std::uint32_t variableCountAt = 28;
constexpr std::uint32_t entryAt = 36;

constexpr std::uint32_t instructionEntrySize = 8;  // file << 16 | line, byte offset
constexpr std::uint32_t variableEntrySize = 20;    // scope, name, type, note count, notes
constexpr std::uint32_t noteEntrySize = 12;        // instruction, four components

// A name the listing prints: one with a line break or another control
// character in it would end its line early, and what follows would be
// read as a line of its own.
bool readName(const ChunkBytes& c, std::uint64_t offset, std::string_view& name) {
    if (!c.string(offset, name)) return false;
    for (char ch : name) {
        if (static_cast<unsigned char>(ch) < 0x20) return false;
    }
    return true;
}

bool countAndOffset(const ChunkBytes& c, std::uint32_t at, std::uint32_t& count, std::uint32_t& offset) {
    return c.u32(at, count) && c.u32(at + 4, offset);
}

bool readNotes(const ChunkBytes& c, std::uint32_t variable, std::uint64_t entry, Level9Debug& out) {
    std::uint32_t count = 0, offset = 0;
    if (!countAndOffset(c, std::uint32_t(entry + 12), count, offset)) return false;
    if (!c.fits(offset, std::uint64_t(count) * noteEntrySize)) return false;
    // Each variable has notes of its own: entries shared between variables
    // would let a small chunk ask for a huge list.
    if (out.notes.size() + count > c.size / noteEntrySize) return false;
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint64_t at = offset + std::uint64_t(k) * noteEntrySize;
        Level9VariableNote note;
        note.variable = variable;
        c.u32(at, note.instruction);
        for (int j = 0; j < 4; ++j) c.u16(at + 4 + 2 * j, note.components[j]);
        out.notes.push_back(note);
    }
    return true;
}

bool readVariables(const ChunkBytes& c, Level9Debug& out) {
    std::uint32_t count = 0, offset = 0;
    if (!countAndOffset(c, variableCountAt, count, offset)) return false;
    if (!c.fits(offset, std::uint64_t(count) * variableEntrySize)) return false;
    out.variables.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint64_t entry = offset + std::uint64_t(k) * variableEntrySize;
        Level9Variable& v = out.variables[k];
        std::uint32_t scope = 0, name = 0;
        c.u32(entry, scope);
        c.u32(entry + 4, name);
        v.scoped = scope != 0;
        if ((v.scoped && !readName(c, scope, v.scope)) || !readName(c, name, v.name)) return false;
        if (!readNotes(c, k, entry, out)) return false;
    }
    std::stable_sort(out.notes.begin(), out.notes.end(),
                     [](const Level9VariableNote& a, const Level9VariableNote& b) {
                         return a.instruction < b.instruction;
                     });
    return true;
}

}  // namespace

bool readLevel9Debug(const ChunkBytes& c, Level9Debug& out) {
    std::uint32_t count = 0, offset = 0, entry = 0;
    if (!c.u32(entryAt, entry) || !c.string(entry, out.entry)) return false;
    if (!countAndOffset(c, fileCountAt, count, offset) || !c.fits(offset, std::uint64_t(count) * 4)) return false;
    out.files.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t name = 0;
        if (!c.u32(offset + 4ull * k, name) || !readName(c, name, out.files[k])) return false;
    }
    if (!countAndOffset(c, instructionCountAt, count, offset) ||
        !c.fits(offset, std::uint64_t(count) * instructionEntrySize))
        return false;
    out.lines.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t word = 0;
        c.u32(offset + std::uint64_t(k) * instructionEntrySize, word);
        out.lines[k].file = std::uint16_t(word >> 16);
        out.lines[k].line = std::uint16_t(word);
    }
    return readVariables(c, out);
}

}  // namespace tpfasm
