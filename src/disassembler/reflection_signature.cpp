/*
 * Reads the elements of a signature chunk with the layout that its tag selects, and words the
 * reason when that fails. One reader, readElements, records the first fault and the numbers that
 * go with it; readSignature reduces this to a bool and signatureFault turns it into text, so the
 * two cannot disagree. For a whole container, the chunk of each table is found by tag and tried,
 * and the faults are listed.
 */
#include "disassembler/reflection_signature.h"

namespace tpfasm {

namespace {

// What stops a chunk from reading, and where.
enum class Fault { none, notSignature, header, elements, name };

// Which fields hold good depends on the fault: count and first need a header that was read, and
// element has meaning only for a name fault.
struct Reading {
    Fault fault = Fault::none;
    std::uint32_t count = 0, first = 0;
    std::uint32_t element = 0;  // name: the element whose name is outside
    const format::SignatureLayout* layout = nullptr;
};

// The order of the checks matters: the size check uses the layout and both header words, so it
// runs only once these are known to be there. On a name fault, out keeps the elements read so far
// and the rest at their defaults.
Reading readElements(const ChunkBytes& c, std::uint32_t tag, std::vector<SignatureElement>& out) {
    using namespace format;
    Reading r;
    r.layout = signatureLayoutOf(tag);
    if (r.layout == nullptr) r.fault = Fault::notSignature;
    else if (!c.u32(0, r.count) || !c.u32(4, r.first)) r.fault = Fault::header;
    else if (!c.fits(r.first, std::uint64_t(r.count) * r.layout->elementSize)) r.fault = Fault::elements;
    if (r.fault != Fault::none) return r;
    out.resize(r.count);
    for (std::uint32_t k = 0; k < r.count; ++k) {
        std::uint64_t p = r.first + std::uint64_t(k) * r.layout->elementSize;
        SignatureElement& e = out[k];
        // The stream word precedes the other fields; stepping over it lets the same field offsets
        // serve every layout.
        if (r.layout->stream) {
            c.u32(p, e.stream);
            p += 4;
        }
        std::uint32_t nameOffset = 0;
        c.u32(p + signatureNameField, nameOffset);
        for (const SignatureWordField& f : signatureWordFields) c.u32(p + f.offset, e.*f.field);
        c.u8(p + signatureMaskField, e.mask);
        c.u8(p + signatureReadWriteMaskField, e.readWriteMask);
        if (r.layout->minPrecision) c.u32(p + signatureMinPrecisionField, e.minPrecision);
        if (!c.string(nameOffset, e.name)) {
            r.fault = Fault::name;
            r.element = k;
            return r;
        }
    }
    return r;
}

}  // namespace

bool readSignature(const ChunkBytes& c, std::uint32_t tag, std::vector<SignatureElement>& out) {
    return readElements(c, tag, out).fault == Fault::none;
}

// Reads the chunk again into a vector that is dropped; only the outcome is used.
std::string signatureFault(const ChunkBytes& c, std::uint32_t tag) {
    std::vector<SignatureElement> elements;
    const Reading r = readElements(c, tag, elements);
    const std::string size = std::to_string(c.size) + (c.size == 1 ? " byte" : " bytes");
    switch (r.fault) {
        case Fault::none: return "";
        case Fault::notSignature: return "its tag is no signature's";
        case Fault::header: return "it is shorter than its 8-byte header (" + size + ")";
        case Fault::elements:
            return "its " + std::to_string(r.count) + (r.count == 1 ? " element" : " elements") + " of " +
                   std::to_string(r.layout->elementSize) + " bytes from offset " + std::to_string(r.first) +
                   (r.count == 1 ? " does" : " do") + " not fit in its " + size;
        case Fault::name:
            return "the name of its element " + std::to_string(r.element) + " lies outside it or has no end";
    }
    return "";
}

std::optional<SignatureChunk> findSignatureChunk(const ContainerChunks& chunks, const SignatureChunkTags& table) {
    for (std::uint32_t tag : table.tags) {
        // A zero tag ends a shorter list; the output table fills all three places and has none.
        if (tag == 0) break;
        if (auto chunk = chunks.find(tag)) return SignatureChunk{tag, *chunk};
    }
    return std::nullopt;
}

std::vector<std::string> unreadableSignatures(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> out;
    ContainerChunks chunks;
    if (!chunks.read(data, size)) return out;
    for (const SignatureChunkTags& table : signatureChunkTags) {
        const auto chunk = findSignatureChunk(chunks, table);
        // A signature that the container does not hold is no fault.
        if (!chunk) continue;
        const std::string fault = signatureFault(chunk->bytes, chunk->tag);
        if (!fault.empty())
            out.push_back(std::string(table.name) + " signature chunk (" + format::tagText(chunk->tag) + ") cannot be read: " +
                          fault);
    }
    return out;
}

}  // namespace tpfasm
