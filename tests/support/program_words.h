// The words of a container's shader program (its SHDR or SHEX chunk);
// none when the container has no such chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/types.h"
#include "container/find_shader_chunk.h"
#include "format/fields.h"

namespace tpfasm::testing {

inline std::vector<std::uint32_t> programWordsOf(const std::uint8_t* data, std::size_t size) {
    const auto span = findShaderChunkSpan(data, size);
    if (!span) return {};
    std::vector<std::uint32_t> words(span->dataSize / 4);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = format::readLe32(data + span->dataOffset + 4 * i);
    return words;
}

inline std::vector<std::uint32_t> programWordsOf(const std::string& bin) {
    return programWordsOf(reinterpret_cast<const std::uint8_t*>(bin.data()), bin.size());
}

inline std::vector<std::uint32_t> programWordsOf(const ByteBuffer& bin) { return programWordsOf(bin.data(), bin.size()); }

}  // namespace tpfasm::testing
