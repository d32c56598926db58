// A compiled shader to checked and repaired assembly text.
#pragma once

#include <cstdint>

#include "driver/types.h"

namespace tpfasm {

// 0 on success (out then holds the text); 1 when the container declares
// no chunks; a negative status when it cannot be disassembled (out is then
// left as it was).
std::int32_t disassembleAndCheck(const ByteBuffer& container, ByteBuffer& out);

}  // namespace tpfasm
