// The demo's compiled shaders, made by the project from its own assembly
// texts: the program assembled line by line and put in a container of one
// shader chunk, with its sizes and checksum.
#pragma once

#include <optional>
#include <string>

#include "base/types.h"

namespace tpfasm::demo {

// The container for `listing`, or nullopt with `error` saying why: a text
// without a shader-model line, or a line the assembler has no encoding
// for (the demo ships only texts the assembler encodes in full).
std::optional<ByteBuffer> buildContainer(const ByteBuffer& listing, std::string& error);

}  // namespace tpfasm::demo
