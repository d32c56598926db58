// What the runtime test puts in constant buffers, resources and
// unordered-access views: patterns that vary from place to place and read
// the same on every run. Where the shader's reflection says a constant is
// an integer or a bool, it gets a small integer, so that a loop counted
// by it ends soon.
#pragma once

#include <cstdint>
#include <vector>

#include "base/types.h"

namespace tpfasm::runtime {

constexpr std::uint32_t constantBufferWords = 4096 * 4;

// The words of constant buffer `slot` for this container.
std::vector<std::uint32_t> constantBufferWordsFor(const ByteBuffer& container, std::uint32_t slot);

// True when the container's reflection says which constants are integers
// (without it every constant is a float pattern, whose bits counted as a
// loop's trips would never end).
bool constantTypesKnown(const ByteBuffer& container);

// Resource contents: component c of texel i, as a float in (0, 1] or a
// small integer.
float patternFloat(std::uint32_t i, std::uint32_t c);
std::uint32_t patternInteger(std::uint32_t i, std::uint32_t c);

// What unordered-access view `slot` holds before a dispatch: a value no
// store of a real shader writes by chance, another for each view, so that
// a word copied from one view to another shows as written.
constexpr std::uint32_t untouchedWord(std::uint32_t slot) { return 0xDEADBEEFu ^ (slot << 12); }

}  // namespace tpfasm::runtime
