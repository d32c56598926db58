// Why a container could not be disassembled, in words a user can act on.
#pragma once

#include <cstdint>
#include <string>

#include "base/types.h"

namespace tpfasm::api {

// The reason the disassembler gave `status` for `container` (1: a container
// without chunks; negative: a failure), followed by the status number, as
// "its program chunk is too short (status 0x80004005)".
std::string disassemblyFailure(const ByteBuffer& container, std::int32_t status);

}  // namespace tpfasm::api
