// A bounds-checked view of one chunk's data. Reflection chunks are full of
// offsets and counts that come from the file; every read goes through here
// and fails (returns false) rather than step outside the chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "container/container_view.h"

namespace tpfasm {

struct ChunkBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    static ChunkBytes of(const std::uint8_t* container, const ChunkSpan& span) {
        return ChunkBytes{container + span.dataOffset, span.dataSize};
    }

    // True when [offset, offset + length) lies inside the chunk; the sum is
    // made in 64 bits so that no file value can wrap it.
    bool fits(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size && length <= size - offset;
    }

    bool u32(std::uint64_t offset, std::uint32_t& value) const {
        if (!fits(offset, 4)) return false;
        const std::uint8_t* p = data + offset;
        value = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                (std::uint32_t(p[3]) << 24);
        return true;
    }

    bool u16(std::uint64_t offset, std::uint16_t& value) const {
        if (!fits(offset, 2)) return false;
        value = std::uint16_t(data[offset] | (data[offset + 1] << 8));
        return true;
    }

    bool u8(std::uint64_t offset, std::uint8_t& value) const {
        if (!fits(offset, 1)) return false;
        value = data[offset];
        return true;
    }

    // The zero-terminated string at offset; its terminator must lie inside
    // the chunk too.
    bool string(std::uint64_t offset, std::string_view& value) const {
        if (offset >= size) return false;
        const void* end = std::memchr(data + offset, 0, size - std::size_t(offset));
        if (end == nullptr) return false;
        value = std::string_view(reinterpret_cast<const char*>(data + offset),
                                 std::size_t(static_cast<const std::uint8_t*>(end) - (data + offset)));
        return true;
    }
};

// Reads `count` entries of entrySize bytes from offset on, each decoded by
// read(entryOffset, entry); false when the array does not fit.
template <typename Entry, typename Read>
bool readArray(const ChunkBytes& c, std::uint64_t offset, std::uint32_t count, std::uint32_t entrySize,
               std::vector<Entry>& out, Read read) {
    if (!c.fits(offset, std::uint64_t(count) * entrySize)) return false;
    out.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        if (!read(offset + std::uint64_t(k) * entrySize, out[k])) return false;
    }
    return true;
}

}  // namespace tpfasm
