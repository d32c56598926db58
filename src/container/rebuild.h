// Replacing the program of a compiled shader by a newly assembled text.
#pragma once

#include "driver/types.h"

namespace tpfasm {

// Assembles `text` line by line and puts the program in place of the
// shader chunk's data of `container`, fixing sizes, offsets and the
// checksum. Throws std::invalid_argument("assembler: Bad shader binary")
// when the container's layout cannot be read.
ByteBuffer rebuildShaderChunk(const ByteBuffer& text, ByteBuffer container);

}  // namespace tpfasm
