// The string area that ends a reflection chunk: zero-terminated names
// placed after the fixed-size entries, each name stored once and the area
// padded to a whole word with 0xAB bytes, as the compiler writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tpfasm::format {

// The byte the compiler fills the end of a chunk with up to a whole word.
constexpr std::uint8_t chunkPadByte = 0xAB;

class ChunkBytesOut {
public:
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value) {
        bytes_.push_back(std::uint8_t(value));
        bytes_.push_back(std::uint8_t(value >> 8));
    }
    void u32(std::uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes_.push_back(std::uint8_t(value >> (8 * k)));
    }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

    // Overwrites the word at `offset`, written earlier.
    void setU32(std::size_t offset, std::uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes_[offset + std::size_t(k)] = std::uint8_t(value >> (8 * k));
    }

    // The name appended with its terminator; its offset.
    std::uint32_t string(std::string_view text) {
        const auto at = std::uint32_t(bytes_.size());
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
        return at;
    }

    // The name appended unless an earlier call of this function stored it;
    // the offset where it stands.
    std::uint32_t sharedString(std::string_view text) {
        for (const auto& [stored, at] : shared_) {
            if (stored == text) return at;
        }
        const std::uint32_t at = string(text);
        shared_.emplace_back(std::string(text), at);
        return at;
    }

    void padToWord(std::uint8_t with = chunkPadByte) {
        while (bytes_.size() % 4 != 0) bytes_.push_back(with);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::pair<std::string, std::uint32_t>> shared_;
};

}  // namespace tpfasm::format
