// A whole container built from a listing alone: the program assembled
// from its lines, the signature chunks, the resource definitions and the
// statistics from its comment header and program, in the order and the
// layout the compiler writes them.
#pragma once

#include <string>
#include <vector>

#include "assembler/header_tables.h"
#include "base/types.h"
#include "container/write_container.h"

namespace tpfasm {

// The data of the signature chunk `tag` for a header table.
std::vector<std::uint8_t> buildSignatureChunk(const SignatureTable& table, std::uint32_t tag);

// The resource definitions of the header's buffer definitions and
// resource bindings, with the creator and the program's model and type.
format::RdefValues headerResourceDefinitions(const ListingHeader& header);

// Whether any table holds an element of minimum precision, or the notes
// name that feature: then every table goes in the chunks that store it.
bool headerUsesMinimumPrecision(const ListingHeader& header);

struct BuiltChunks {
    std::vector<ChunkData> chunks;
    // Parts of the header that give no chunk here (a level-9 bytecode,
    // class linkage), by their titles: a container without them is not
    // the whole shader.
    std::vector<std::string> left;
};

// The chunks of the container for `program` (the assembled program with
// its length word set) and the header read from its listing.
BuiltChunks buildChunks(const ListingHeader& header, const TokenList& program);

}  // namespace tpfasm
