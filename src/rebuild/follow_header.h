// The chunks of a compiled shader that follow an edit of its text: a
// header table the user changed (a new output row, another mask, a new
// texture binding) rebuilds its chunk, with what the listing does not
// print taken from the reference's matching entries; a table the user did
// not touch keeps the reference's bytes exactly, as an untouched line
// keeps its words; and when the program changed, the statistics move by
// the difference between the counts of the old program and the new.
//
// A table is untouched when it reads as the same values as the header our
// disassembler prints for the reference reads as.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assembler/header_tables.h"
#include "base/types.h"
#include "container/write_container.h"

namespace tpfasm {

struct FollowedChunks {
    // The new data of the reference's chunks that change, by tag, in the
    // reference's chunk order.
    std::vector<ChunkData> chunks;
    // What the text asks for that the reference's chunks cannot hold (at
    // the header's lines): each an error, the chunk is left as it was.
    std::vector<HeaderNote> problems;
    // Tables the reference's chunk is kept for though they read otherwise
    // (a table of no rows, as a text printed from another container shows
    // it, does not empty a signature): each a warning.
    std::vector<HeaderNote> kept;
};

// The chunks of the header's tables: `reference` is the compiled shader
// the text was made from, `header` the text's comment header read back.
FollowedChunks followHeaderTables(const ByteBuffer& reference, const ListingHeader& header);

// The statistics chunk of `reference` for `program` (the text's, its
// length word set), when the program is not the reference's; none when
// no counter moves.
std::vector<ChunkData> followProgramStatistics(const ByteBuffer& reference, const ListingHeader& header,
                                               const TokenList& program);

}  // namespace tpfasm
