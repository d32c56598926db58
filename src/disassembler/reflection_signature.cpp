#include "disassembler/reflection_signature.h"

namespace tpfasm {

bool readSignature(const ChunkBytes& c, std::uint32_t tag, std::vector<SignatureElement>& out) {
    using namespace format;
    const SignatureLayout* layout = signatureLayoutOf(tag);
    if (layout == nullptr) return false;
    std::uint32_t count = 0, first = 0;
    if (!c.u32(0, count) || !c.u32(4, first)) return false;
    if (!c.fits(first, std::uint64_t(count) * layout->elementSize)) return false;
    out.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint64_t p = first + std::uint64_t(k) * layout->elementSize;
        SignatureElement& e = out[k];
        if (layout->stream) {
            c.u32(p, e.stream);
            p += 4;
        }
        std::uint32_t nameOffset = 0;
        c.u32(p + signatureNameField, nameOffset);
        for (const SignatureWordField& f : signatureWordFields) c.u32(p + f.offset, e.*f.field);
        c.u8(p + signatureMaskField, e.mask);
        c.u8(p + signatureReadWriteMaskField, e.readWriteMask);
        if (layout->minPrecision) c.u32(p + signatureMinPrecisionField, e.minPrecision);
        if (!c.string(nameOffset, e.name)) return false;
    }
    return true;
}

}  // namespace tpfasm
