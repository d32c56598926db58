/*
 * Decodes the element table of a signature chunk. The tag alone picks the layout, which gives the
 * entry size and the optional fields, and one loop then reads every variant. The table is
 * bounds-checked whole up front, so inside the loop only a name can fail.
 */
#include "disassembler/reflection_signature.h"

#include "format/fields.h"
#include "format/reflection_values.h"

namespace tpfasm {

namespace {

struct ElementLayout {
    std::uint32_t size = 0;
    bool hasStream = false;
    bool hasMinPrecision = false;
};

bool layoutOf(std::uint32_t tag, ElementLayout& layout) {
    using namespace format;
    if (tag == tagIsgn || tag == tagOsgn || tag == tagPcsg) {
        layout = {signatureElementSize, false, false};
    } else if (tag == tagOsg5) {
        layout = {signatureElementSizeStream, true, false};
    } else if (tag == tagIsg1 || tag == tagOsg1 || tag == tagPsg1) {
        layout = {signatureElementSizeFull, true, true};
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool readSignature(const ChunkBytes& c, std::uint32_t tag, std::vector<SignatureElement>& out) {
    ElementLayout layout;
    if (!layoutOf(tag, layout)) return false;
    std::uint32_t count = 0, first = 0;
    if (!c.u32(0, count) || !c.u32(4, first)) return false;
    if (!c.fits(first, std::uint64_t(count) * layout.size)) return false;
    out.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint64_t p = first + std::uint64_t(k) * layout.size;
        SignatureElement& e = out[k];
        if (layout.hasStream) {
            c.u32(p, e.stream);
            // Steps past the leading stream word so that the offsets below serve both forms: mask
            // is byte 20 of a plain entry and byte 24 of one with a stream.
            p += 4;
        }
        std::uint32_t nameOffset = 0;
        c.u32(p, nameOffset);
        c.u32(p + 4, e.semanticIndex);
        c.u32(p + 8, e.systemValue);
        c.u32(p + 12, e.componentType);
        c.u32(p + 16, e.registerIndex);
        c.u8(p + 20, e.mask);
        c.u8(p + 21, e.readWriteMask);
        // Without this field minPrecision keeps what the element held, 0 if resize has just made
        // it.
        if (layout.hasMinPrecision) c.u32(p + 24, e.minPrecision);
        if (!c.string(nameOffset, e.name)) return false;
    }
    return true;
}

}  // namespace tpfasm
