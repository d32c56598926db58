// The comment lines that the platform prints around the program: the
// header above the shader-model line (generator line, buffer definitions,
// resource bindings, signatures, level-9 part) and the footer below it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tpfasm {

// Appends every line above the shader-model line, each ended by '\n'.
// Returns false when the container's reflection chunks cannot be read.
bool printCommentHeader(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                        std::string& out);

// Appends the footer line(s) that follow the program.
void printCommentFooter(const std::uint8_t* data, std::size_t size, std::string& out);

}  // namespace tpfasm
