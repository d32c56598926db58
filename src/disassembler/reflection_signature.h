// Signature chunks (ISGN/OSGN/PCSG, OSG5 with streams, ISG1/OSG1/PSG1 with
// minimum precision) read into plain values, through the layout table
// that the chunk writer uses too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disassembler/reflection_bytes.h"
#include "disassembler/reflection_chunks.h"
#include "format/fields.h"
#include "format/signature_chunk.h"

namespace tpfasm {

using format::SignatureElement;

// The element layout follows from the chunk tag; false for a tag that is
// not a signature or for anything that does not fit inside the chunk.
bool readSignature(const ChunkBytes& chunk, std::uint32_t tag, std::vector<SignatureElement>& out);

// Why readSignature refuses the chunk, in words ("its 4294967295 elements
// of 24 bytes from offset 8 do not fit in its 8 bytes"); empty when it
// reads.
std::string signatureFault(const ChunkBytes& chunk, std::uint32_t tag);

// The chunks that may hold the signature of one table, newest layout
// first: the first of them that a container holds is the one read.
struct SignatureChunkTags {
    std::string_view name;  // "input", "output", "patch constant"
    std::array<std::uint32_t, 3> tags;  // 0 past the last
};
inline constexpr SignatureChunkTags patchConstantSignature{"patch constant", {format::tagPsg1, format::tagPcsg, 0}};
inline constexpr SignatureChunkTags inputSignature{"input", {format::tagIsg1, format::tagIsgn, 0}};
inline constexpr SignatureChunkTags outputSignature{"output", {format::tagOsg1, format::tagOsg5, format::tagOsgn}};
inline constexpr SignatureChunkTags signatureChunkTags[] = {patchConstantSignature, inputSignature, outputSignature};

// The chunk of one table that the container holds, with its tag.
struct SignatureChunk {
    std::uint32_t tag;
    ChunkBytes bytes;
};
std::optional<SignatureChunk> findSignatureChunk(const ContainerChunks& chunks, const SignatureChunkTags& table);

// For each table whose chunk the container holds but that cannot be read:
// "input signature chunk (ISGN) cannot be read: " and why. Empty for a
// container whose signatures all read (or whose chunk table does not).
std::vector<std::string> unreadableSignatures(const std::uint8_t* data, std::size_t size);

}  // namespace tpfasm
