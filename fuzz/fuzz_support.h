// Small helpers the fuzz harnesses share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tpfasm::fuzz {

// A property that must hold for every input: report it and abort, so that
// libFuzzer keeps the input as a crash.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property violated: %s\n", what);
    std::abort();
}

inline std::string asText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The little-endian word at data[at..at+4), zero-padded past `size`.
inline std::uint32_t wordAt(const std::uint8_t* data, std::size_t size, std::size_t at) {
    std::uint32_t w = 0;
    for (std::size_t i = 0; i < 4 && at + i < size; ++i) w |= std::uint32_t(data[at + i]) << (8 * i);
    return w;
}

// An input that carries a text and a container: a 4-byte little-endian
// text length (taken modulo what is left), the text, then the container.
// Inputs shorter than 4 bytes carry nothing.
struct TextAndContainer {
    std::string text;
    std::vector<std::uint8_t> container;
    bool present = false;
};

inline TextAndContainer splitTextAndContainer(const std::uint8_t* data, std::size_t size) {
    TextAndContainer parts;
    if (size < 4) return parts;
    std::size_t rest = size - 4;
    std::size_t textSize = rest == 0 ? 0 : wordAt(data, size, 0) % (rest + 1);
    parts.text = asText(data + 4, textSize);
    parts.container.assign(data + 4 + textSize, data + size);
    parts.present = true;
    return parts;
}

}  // namespace tpfasm::fuzz
