// Signature chunks (ISGN/OSGN/PCSG, OSG5 with streams, ISG1/OSG1/PSG1 with
// minimum precision) read into plain values, through the layout table
// that the chunk writer uses too.
#pragma once

#include <cstdint>
#include <vector>

#include "disassembler/reflection_bytes.h"
#include "format/signature_chunk.h"

namespace tpfasm {

using format::SignatureElement;

// The element layout follows from the chunk tag; false for a tag that is
// not a signature or for anything that does not fit inside the chunk.
bool readSignature(const ChunkBytes& chunk, std::uint32_t tag, std::vector<SignatureElement>& out);

}  // namespace tpfasm
