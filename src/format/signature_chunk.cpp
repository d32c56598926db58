/*
 * Builds the chunk in two passes: fixed-size elements go first, with the position of each name
 * field remembered, then the names are appended and their offsets patched into those fields.
 */
#include "format/signature_chunk.h"

#include "format/chunk_strings.h"

namespace tpfasm::format {

std::vector<std::uint8_t> writeSignatureChunk(const SignatureLayout& layout,
                                              const std::vector<SignatureElement>& elements) {
    ChunkBytesOut out;
    out.u32(std::uint32_t(elements.size()));
    out.u32(signatureFirstElement);
    std::vector<std::size_t> nameFields;
    for (const SignatureElement& e : elements) {
        const std::size_t start = out.size();
        // Reserves the whole element, so the writes below land inside it and bytes no field covers
        // stay zero.
        out.zeros(layout.elementSize);
        std::size_t at = start;
        if (layout.stream) {
            out.setU32(at, e.stream);
            // Field offsets count from after the stream word: in a 32-byte element the mask lands
            // at byte 24, the minimum precision at 28.
            at += 4;
        }
        nameFields.push_back(at + signatureNameField);
        for (const SignatureWordField& f : signatureWordFields) out.setU32(at + f.offset, e.*f.field);
        out.bytes()[at + signatureMaskField] = e.mask;
        out.bytes()[at + signatureReadWriteMaskField] = e.readWriteMask;
        if (layout.minPrecision) out.setU32(at + signatureMinPrecisionField, e.minPrecision);
    }
    for (std::size_t k = 0; k < elements.size(); ++k) out.setU32(nameFields[k], out.sharedString(elements[k].name));
    out.padToWord();
    return std::move(out.bytes());
}

}  // namespace tpfasm::format
