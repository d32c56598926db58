// The container `tpfasm-tool assemble TEXT -o OUT` makes of a listing
// alone, with no original beside it, as the runtime test runs it.
#pragma once

#include <optional>
#include <string>

#include "base/types.h"

namespace tpfasm::runtime {

struct ListingBuild {
    std::optional<ByteBuffer> container;  // nullopt when it is not built
    std::string whyNot;                   // then: the first error, or what the header shows that gives no chunk
};

// Built with every check of the per-file tool. A header part that gives no
// chunk (a level-9 program, class linkage) leaves the listing unbuilt:
// the container would not be the whole shader.
ListingBuild buildFromListing(const std::string& listing);

}  // namespace tpfasm::runtime
