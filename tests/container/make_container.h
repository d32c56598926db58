// Small hand-made containers for the container and tool tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/types.h"
#include "format/fields.h"

namespace tpfasm::testing {

struct TestChunk {
    std::string tag;  // four characters
    ByteBuffer data;
};

inline ByteBuffer wordsAsBytes(const TokenList& words) {
    ByteBuffer bytes(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i) format::writeLe32(bytes.data() + 4 * i, words[i]);
    return bytes;
}

// A container with the chunks laid out in table order after the offset
// table; totalSize is set, the checksum field is left as 16 bytes of 0xEE
// so that a test sees whether it was written.
inline ByteBuffer makeContainer(const std::vector<TestChunk>& chunks) {
    ByteBuffer c(32 + 4 * chunks.size(), 0);
    c[0] = 'D', c[1] = 'X', c[2] = 'B', c[3] = 'C';
    for (int i = 4; i < 20; ++i) c[i] = 0xEE;
    format::writeLe32(c.data() + 20, 1);
    format::writeLe32(c.data() + 28, std::uint32_t(chunks.size()));
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        format::writeLe32(c.data() + 32 + 4 * k, std::uint32_t(c.size()));
        const std::string& t = chunks[k].tag;
        c.insert(c.end(), t.begin(), t.end());
        ByteBuffer size(4);
        format::writeLe32(size.data(), std::uint32_t(chunks[k].data.size()));
        c.insert(c.end(), size.begin(), size.end());
        c.insert(c.end(), chunks[k].data.begin(), chunks[k].data.end());
    }
    format::writeLe32(c.data() + 24, std::uint32_t(c.size()));
    return c;
}

inline std::uint32_t wordAt(const ByteBuffer& c, std::size_t offset) {
    return format::readLe32(c.data() + offset);
}

inline ByteBuffer textBytes(const std::string& text) { return ByteBuffer(text.begin(), text.end()); }

}  // namespace tpfasm::testing
