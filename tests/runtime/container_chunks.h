// Containers taken apart into chunks and put together again, and the
// signature chunks the runtime test writes: the inputs and outputs of the
// vertex shader it makes for each pixel shader, and of the demo's shaders,
// which ship with their program alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"

namespace tpfasm::runtime {

struct Chunk {
    std::uint32_t tag = 0;
    ByteBuffer data;
};

// Every chunk in table order; nullopt for a container that does not read.
std::optional<std::vector<Chunk>> readChunks(const ByteBuffer& container);

// A container of these chunks, in this order, with its checksum.
ByteBuffer buildContainer(const std::vector<Chunk>& chunks);

// One element of a signature chunk, owning its name.
struct SignatureEntry {
    std::string name;
    std::uint32_t semanticIndex = 0;
    std::uint32_t systemValue = 0;    // format::SignatureSystemValue
    std::uint32_t componentType = 3;  // format::SignatureComponentType, float by default
    std::uint32_t registerIndex = 0;
    std::uint8_t mask = 0;
    std::uint8_t readWriteMask = 0;
};

// The elements of the signature chunk with this tag (ISGN or ISG1 for the
// inputs, OSGN, OSG1 or OSG5 for the outputs), or nullopt when the
// container has none or it does not read.
std::optional<std::vector<SignatureEntry>> readElements(const ByteBuffer& container, bool inputs);

// An ISGN or OSGN chunk of these elements.
Chunk signatureChunk(std::uint32_t tag, const std::vector<SignatureEntry>& elements);

}  // namespace tpfasm::runtime
