// The row of progress dots behind a pass's label: at most one dot per file,
// none for the first, 49 at the most.
#pragma once

#include <cstddef>

namespace tpfasm {

// After file `index` (from 0) of `count` files: true when a dot is due, and
// `dotsPrinted` then counts it.
bool dotDue(std::size_t index, std::size_t count, std::size_t& dotsPrinted);

}  // namespace tpfasm
