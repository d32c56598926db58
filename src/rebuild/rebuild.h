// Replacing the program of a compiled shader by a newly assembled text.
#pragma once

#include <cstddef>
#include <vector>

#include "rebuild/assemble_text.h"
#include "container/container_view.h"
#include "container/write_container.h"
#include "base/types.h"

namespace tpfasm {

// Assembles `text` line by line and puts the program in place of the
// shader chunk's data of `container`, fixing sizes, offsets and the
// checksum. Throws std::invalid_argument("assembler: Bad shader binary")
// when the container's layout cannot be read. The lines are encoded
// through `cache` (none: each afresh).
ByteBuffer rebuildShaderChunk(const ByteBuffer& text, ByteBuffer container, EncodingCache* cache = nullptr);

// What a caller may know of the container a rebuild is handed.
struct RebuildKnown {
    EncodingCache* cache = nullptr;  // the lines are encoded through it (none: each afresh)
    // The container holds its own checksum: one that comes back unchanged
    // is not summed again.
    bool checksumHolds = false;
};

struct RebuildResult {
    ByteBuffer container;
    // The checksum was the last thing stored in `container`, computed over
    // its bytes as they are returned (or known to be theirs): a read-back
    // need not sum them again.
    bool checksumStored = false;
    // The container is the one the rebuild was handed, byte for byte.
    bool unchanged = false;
    // What the text walk saw, for callers that tell the user about it.
    bool headerSeen = false;
    std::vector<std::size_t> linesWithoutWords;
};

// The rebuild with the text walk's findings and a chosen line encoder.
// Throws std::invalid_argument("assembler: Bad shader binary") for a
// container without chunks, one whose header, offset table or chunks do
// not lie inside it, and one without a shader chunk; std::length_error
// when the result would not fit the format's 32-bit sizes.
RebuildResult rebuildShaderChunkReporting(const ByteBuffer& text, ByteBuffer container,
                                          const LineEncoder& encode);
RebuildResult rebuildShaderChunkReporting(const ByteBuffer& text, ByteBuffer container, RebuildKnown known = {});

// The rebuild with a text walked already: `assembled` goes in place of the
// shader chunk's program, its length word set. Throws as the rebuild does.
RebuildResult rebuildWithAssembled(ByteBuffer container, AssembledText assembled);

// Puts `program` in place of the data of the chunk `shader` (a chunk of
// `container` that chunksInsideBuffer has accepted): the chunk size, the
// offsets of the chunks that lie behind it, totalSize and the checksum
// follow. The program goes in as it is. True when the container holds its
// checksum afterwards (see storeContainerChecksum); `unchanged` is told
// whether the program was the chunk's already, and then a container known
// to hold its checksum (`checksumHolds`) is not summed again.
bool replaceChunkProgram(ByteBuffer& container, const ChunkSpan& shader, const TokenList& program,
                         bool checksumHolds = false, bool* unchanged = nullptr);

// Puts each chunk's data in place of that of the last chunk of its tag in
// `container` (one whose chunks lie inside it; a tag it does not hold is
// passed over), as replaceChunkProgram puts a program; the checksum is
// stored once, after the last. True when the container holds its checksum
// afterwards.
bool replaceChunks(ByteBuffer& container, const std::vector<ChunkData>& chunks);

}  // namespace tpfasm
