// A whole file in memory.
#pragma once

#include <string>

#include "base/types.h"

namespace tpfasm {

// The file's bytes; empty when it cannot be opened (which the caller cannot
// tell from an empty file). Files of 2 GiB and more are read whole too.
ByteBuffer readWholeFile(const std::string& path);

}  // namespace tpfasm
