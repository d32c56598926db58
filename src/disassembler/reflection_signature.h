// Signature chunks (ISGN/OSGN/PCSG, OSG5 with streams, ISG1/OSG1/PSG1 with
// minimum precision) read into plain values.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "disassembler/reflection_bytes.h"

namespace tpfasm {

struct SignatureElement {
    std::uint32_t stream = 0;
    std::string_view name;
    std::uint32_t semanticIndex = 0;
    std::uint32_t systemValue = 0;    // format::SignatureSystemValue
    std::uint32_t componentType = 0;  // format::SignatureComponentType
    std::uint32_t registerIndex = 0;
    std::uint8_t mask = 0;
    std::uint8_t readWriteMask = 0;
    std::uint32_t minPrecision = 0;   // format::SignatureMinPrecision
};

// The element layout follows from the chunk tag; false for a tag that is
// not a signature or for anything that does not fit inside the chunk.
bool readSignature(const ChunkBytes& chunk, std::uint32_t tag, std::vector<SignatureElement>& out);

}  // namespace tpfasm
