// The chunk table of a container read once: every entry checked to lie
// inside the buffer, then looked up by tag without walking the table again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "container/container_view.h"
#include "disassembler/reflection_bytes.h"
#include "format/fields.h"

namespace tpfasm {

struct ContainerChunks {
    const std::uint8_t* data = nullptr;
    std::vector<ChunkSpan> spans;

    // False when the header, the table or any chunk lies outside the buffer.
    bool read(const std::uint8_t* container, std::size_t size) {
        data = container;
        const auto count = readChunkCount(container, size);
        if (!count || format::containerHeaderSize + 4ull * *count > size) return false;
        spans.reserve(*count);
        for (std::uint32_t k = 0; k < *count; ++k) {
            const auto span = readChunk(container, size, k);
            if (!span) return false;
            spans.push_back(*span);
        }
        return true;
    }

    // The last chunk in table order with this tag.
    std::optional<ChunkBytes> find(std::uint32_t tag) const {
        for (std::size_t k = spans.size(); k-- > 0;) {
            if (spans[k].tag == tag) return ChunkBytes::of(data, spans[k]);
        }
        return std::nullopt;
    }
};

}  // namespace tpfasm
