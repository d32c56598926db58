/*
 * Turns a resource-definition chunk into nested values by following the offsets stored in it, all
 * counted from the start of the chunk. The header leads to the buffers, each buffer to its
 * variables and each variable to a type tree that is read recursively; the bindings come last. The
 * version in the header picks the entry sizes, so it is read before any table. Each table is
 * checked as a whole before its vector is resized, and the field reads inside a checked entry
 * therefore ignore their results. Names and default values point into the chunk and are not
 * copied.
 */
#include "disassembler/reflection_rdef.h"

namespace tpfasm {

namespace {

// Entry sizes of the two layouts: shader model 5 adds type names and
// texture/sampler ranges to variables.
constexpr std::uint32_t headerSize4 = 28;
constexpr std::uint32_t bufferSize = 24;
constexpr std::uint32_t bindingSize = 32;
constexpr std::uint32_t bindingSize51 = 40;  // shader model 5.1 adds the space and the range ID
constexpr std::uint32_t variableSize4 = 24;
constexpr std::uint32_t variableSize5 = 40;
constexpr std::uint32_t typeSize4 = 16;
constexpr std::uint32_t typeSize5 = 36;
constexpr std::uint32_t typeNameOffset5 = 32;
constexpr std::uint32_t memberSize = 12;
// The last word of the model-5 sizes block after the header.
constexpr std::uint32_t interfaceSlotsOffset5 = headerSize4 + 28;

// A type may refer back to itself in a hostile chunk; depth and the total
// number of type nodes bound the work (and the text printed from them).
// Real shaders stay far below both: constant buffers hold at most 4096
// vectors each, and HLSL nests structs only a few levels deep.
constexpr int maxTypeDepth = 32;
constexpr std::uint32_t maxTypeNodes = 1u << 18;

// One Layout serves a whole chunk and is passed by reference, so typeNodes adds up over every
// buffer and variable.
struct Layout {
    const ChunkBytes& chunk;
    bool model5;
    std::uint32_t typeNodes = 0;
};

// Depth alone would not bound the work: a type with two members that both refer back to it doubles
// the nodes at each level, which the shared node count stops. Depth starts at 0, so 33 nested
// levels pass and the next one fails.
bool readType(Layout& layout, std::uint32_t offset, int depth, ReflectionType& type) {
    const ChunkBytes& c = layout.chunk;
    if (depth > maxTypeDepth || ++layout.typeNodes > maxTypeNodes) return false;
    if (!c.fits(offset, layout.model5 ? typeSize5 : typeSize4)) return false;
    std::uint16_t memberCount = 0;
    std::uint32_t memberOffset = 0;
    c.u16(offset + 0, type.typeClass);
    c.u16(offset + 2, type.baseType);
    c.u16(offset + 4, type.rows);
    c.u16(offset + 6, type.columns);
    c.u16(offset + 8, type.elements);
    c.u16(offset + 10, memberCount);
    c.u32(offset + 12, memberOffset);
    if (layout.model5) {
        std::uint32_t nameOffset = 0;
        c.u32(offset + typeNameOffset5, nameOffset);
        // Offset 0 means that the type has no name, and the name stays empty.
        if (nameOffset != 0 && !c.string(nameOffset, type.name)) return false;
    }
    if (memberCount == 0) return true;
    // Checked before the resize, so a false count cannot allocate more members than the chunk has
    // room for.
    if (!c.fits(memberOffset, std::uint64_t(memberCount) * memberSize)) return false;
    type.members.resize(memberCount);
    for (std::uint32_t m = 0; m < memberCount; ++m) {
        const std::uint64_t entry = memberOffset + std::uint64_t(m) * memberSize;
        std::uint32_t nameOffset = 0, typeOffset = 0;
        c.u32(entry, nameOffset);
        c.u32(entry + 4, typeOffset);
        c.u32(entry + 8, type.members[m].offset);
        if (!c.string(nameOffset, type.members[m].name)) return false;
        // Several members may name the same type offset; each gets its own copy of the tree, and
        // each copy counts towards the node limit.
        if (!readType(layout, typeOffset, depth + 1, type.members[m].type)) return false;
    }
    return true;
}

// The caller has already checked the 24 bytes of the buffer entry; the variables and names it
// points to are checked here.
bool readBuffer(Layout& layout, std::uint64_t offset, ReflectionBuffer& buffer) {
    const ChunkBytes& c = layout.chunk;
    std::uint32_t nameOffset = 0, variableCount = 0, variableOffset = 0;
    c.u32(offset, nameOffset);
    c.u32(offset + 4, variableCount);
    c.u32(offset + 8, variableOffset);
    c.u32(offset + 12, buffer.size);
    c.u32(offset + 16, buffer.flags);
    c.u32(offset + 20, buffer.kind);
    if (!c.string(nameOffset, buffer.name)) return false;
    const std::uint32_t stride = layout.model5 ? variableSize5 : variableSize4;
    // The stride must match the version: three variables take 72 bytes in the older layout and 120
    // in model 5.
    if (!c.fits(variableOffset, std::uint64_t(variableCount) * stride)) return false;
    buffer.variables.resize(variableCount);
    for (std::uint32_t v = 0; v < variableCount; ++v) {
        const std::uint64_t entry = variableOffset + std::uint64_t(v) * stride;
        ReflectionVariable& variable = buffer.variables[v];
        std::uint32_t varName = 0, typeOffset = 0, defaultOffset = 0;
        c.u32(entry, varName);
        c.u32(entry + 4, variable.offset);
        c.u32(entry + 8, variable.size);
        c.u32(entry + 12, variable.flags);
        c.u32(entry + 16, typeOffset);
        c.u32(entry + 20, defaultOffset);
        if (!c.string(varName, variable.name)) return false;
        if (layout.model5) {
            c.u32(entry + 24, variable.startTexture);
            c.u32(entry + 28, variable.textureSize);
            c.u32(entry + 32, variable.startSampler);
            c.u32(entry + 36, variable.samplerSize);
        }
        // Offset 0 means no default value. Otherwise all of the variable's size bytes must lie in
        // the chunk, since the pointer carries no length of its own.
        if (defaultOffset != 0) {
            if (!c.fits(defaultOffset, variable.size)) return false;
            variable.defaultValue = c.data + defaultOffset;
        }
        // Depth starts again at 0 for each variable, while the node count runs on.
        if (!readType(layout, typeOffset, 0, variable.type)) return false;
    }
    return true;
}

// The caller has checked the entry for the stride that goes with ranged, so only the name can
// still fail.
bool readBinding(const ChunkBytes& c, std::uint64_t entry, bool ranged, ReflectionBinding& binding) {
    std::uint32_t nameOffset = 0;
    c.u32(entry, nameOffset);
    c.u32(entry + 4, binding.kind);
    c.u32(entry + 8, binding.returnType);
    c.u32(entry + 12, binding.dimension);
    c.u32(entry + 16, binding.samples);
    c.u32(entry + 20, binding.bindPoint);
    c.u32(entry + 24, binding.bindCount);
    c.u32(entry + 28, binding.flags);
    if (ranged) {
        c.u32(entry + 32, binding.space);
        c.u32(entry + 36, binding.rangeId);
    }
    return c.string(nameOffset, binding.name);
}

}  // namespace

// Depends on the header and the string alone, so a chunk with damaged tables can still give its
// creator.
bool readCreator(const ChunkBytes& c, std::string_view& creator) {
    std::uint32_t creatorOffset = 0;
    return c.fits(0, headerSize4) && c.u32(24, creatorOffset) && c.string(creatorOffset, creator);
}

bool readResourceDefinitions(const ChunkBytes& c, ResourceDefinitions& out) {
    if (!c.fits(0, headerSize4)) return false;
    std::uint32_t bufferCount = 0, bufferOffset = 0, bindCount = 0, bindOffset = 0;
    c.u32(0, bufferCount);
    c.u32(4, bufferOffset);
    c.u32(8, bindCount);
    c.u32(12, bindOffset);
    // The minor version comes first: 5.1 is stored as the bytes 1, 5.
    c.u8(16, out.minorVersion);
    c.u8(17, out.majorVersion);
    c.u16(18, out.programType);
    c.u32(20, out.flags);
    if (!readCreator(c, out.creator)) return false;

    Layout layout{c, out.majorVersion >= 5};
    // This word sits at 56, beyond the 28 header bytes checked above; a chunk that ends before it
    // leaves interfaceSlots unchanged, and reading goes on.
    if (layout.model5) c.u32(interfaceSlotsOffset5, out.interfaceSlots);
    if (!c.fits(bufferOffset, std::uint64_t(bufferCount) * bufferSize)) return false;
    out.buffers.resize(bufferCount);
    for (std::uint32_t b = 0; b < bufferCount; ++b) {
        if (!readBuffer(layout, bufferOffset + std::uint64_t(b) * bufferSize, out.buffers[b])) return false;
    }
    // Version 5.0 keeps the 32-byte bindings; 5.1 and any major version above 5 use 40 bytes.
    out.ranged = out.majorVersion > 5 || (out.majorVersion == 5 && out.minorVersion >= 1);
    const std::uint32_t stride = out.ranged ? bindingSize51 : bindingSize;
    if (!c.fits(bindOffset, std::uint64_t(bindCount) * stride)) return false;
    out.bindings.resize(bindCount);
    for (std::uint32_t k = 0; k < bindCount; ++k) {
        if (!readBinding(c, bindOffset + std::uint64_t(k) * stride, out.ranged, out.bindings[k])) return false;
    }
    return true;
}

}  // namespace tpfasm
