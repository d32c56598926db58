// The vertex stage in front of each pixel shader: a vertex shader whose
// outputs are exactly the pixel shader's inputs, written as listing text
// and assembled by our own assembler into a container made from a
// template (signature chunks and an empty program). A full-screen
// triangle from the vertex id; every other input a plane across the
// screen, different for each register and component.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/types.h"
#include "container_chunks.h"

namespace tpfasm::runtime {

// The vertex shader's listing for a pixel shader with these inputs.
std::string vertexShaderText(const std::vector<SignatureEntry>& pixelInputs);

// The vertex shader's container, or nullopt with `error` saying why.
std::optional<ByteBuffer> vertexShaderFor(const std::vector<SignatureEntry>& pixelInputs, std::string& error);

// The container with input and output signature chunks made from its
// declarations when it has none (the demo's shaders hold a program alone):
// each input TEXCOORD with its register number as index, each output
// SV_Target. Returned unchanged when it has both.
ByteBuffer withSignatures(const ByteBuffer& container, const std::string& text);

}  // namespace tpfasm::runtime
