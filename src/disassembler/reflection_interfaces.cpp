/*
 * Decodes the class-linkage chunk into types, instances and interface slots. A header of seven
 * words gives the counts and offsets of three arrays, and readArray checks that each array fits
 * before it decodes the entries. Names are views into the chunk's bytes, so the container's buffer
 * must outlive the ClassLinkage.
 */
#include "disassembler/reflection_interfaces.h"

namespace tpfasm {

namespace {

constexpr std::uint32_t typeEntrySize = 12;
constexpr std::uint32_t instanceEntrySize = 16;
constexpr std::uint32_t slotEntrySize = 16;

// An instance without a name (offset ~0) is an unnamed slot of an array
// and prints with an empty name.
bool readName(const ChunkBytes& c, std::uint64_t at, std::string_view& name) {
    std::uint32_t offset = 0;
    if (!c.u32(at, offset)) return false;
    if (offset == 0xFFFFFFFFu) {
        name = {};
        return true;
    }
    return c.string(offset, name);
}

// The results of these four reads can be ignored, as readArray has already found the 16-byte entry
// inside the chunk.
bool readSlot(const ChunkBytes& c, std::uint64_t at, InterfaceSlotRecord& slot) {
    std::uint32_t count = 0, typeOffset = 0, tableOffset = 0;
    c.u32(at, slot.slotCount);
    c.u32(at + 4, count);
    c.u32(at + 8, typeOffset);
    c.u32(at + 12, tableOffset);
    // Checked before the resizes, so a count from the file cannot ask for more entries than the
    // chunk holds: a count of 3 needs 6 bytes of type ids and 12 of table ids.
    if (!c.fits(typeOffset, 2ull * count) || !c.fits(tableOffset, 4ull * count)) return false;
    slot.typeIds.resize(count);
    slot.tableIds.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        c.u16(typeOffset + 2ull * k, slot.typeIds[k]);
        c.u32(tableOffset + 4ull * k, slot.tableIds[k]);
    }
    return true;
}

}  // namespace

bool readClassLinkage(const ChunkBytes& c, ClassLinkage& out) {
    std::uint32_t instanceCount = 0, typeCount = 0, slotRecords = 0;
    std::uint32_t instanceOffset = 0, typeOffset = 0, slotOffset = 0;
    // Covers the seven header words read below, whose results are therefore not tested.
    if (!c.fits(0, 28)) return false;
    c.u32(0, instanceCount);
    c.u32(4, typeCount);
    c.u32(8, slotRecords);
    c.u32(12, out.slotTotal);
    c.u32(16, instanceOffset);
    c.u32(20, typeOffset);
    c.u32(24, slotOffset);
    // The arrays are read in turn and the first failure ends the chain, so on false `out` may be
    // partly filled.
    return readArray(c, typeOffset, typeCount, typeEntrySize, out.types,
                     [&](std::uint64_t e, ClassType& t) {
                         c.u16(e + 6, t.constantBufferStride);
                         c.u16(e + 8, t.texture);
                         c.u16(e + 10, t.sampler);
                         return readName(c, e, t.name);
                     }) &&
           readArray(c, instanceOffset, instanceCount, instanceEntrySize, out.instances,
                     [&](std::uint64_t e, ClassInstance& i) {
                         c.u16(e + 4, i.type);
                         c.u16(e + 8, i.constantBuffer);
                         c.u16(e + 10, i.constantBufferOffset);
                         c.u16(e + 12, i.texture);
                         c.u16(e + 14, i.sampler);
                         return readName(c, e, i.name);
                     }) &&
           readArray(c, slotOffset, slotRecords, slotEntrySize, out.slots,
                     [&](std::uint64_t e, InterfaceSlotRecord& r) { return readSlot(c, e, r); });
}

}  // namespace tpfasm
