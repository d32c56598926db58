#include "assembler/encoding_cache.h"

#include <cstring>
#include <functional>

#include "assembler/encode_line.h"

namespace tpfasm {

namespace {

// A text longer than this is encoded each time: it is no instruction met
// in thousands of shaders, and it would crowd out many that are.
constexpr std::size_t longestKeptText = 1 << 16;

constexpr std::size_t firstSlots = 1 << 12;

std::size_t wordsFor(std::size_t bytes) { return (bytes + 3) / 4; }

std::uint32_t tagOf(std::uint64_t hash) { return std::uint32_t(hash >> 32); }

}  // namespace

void EncodingCache::clear() {
    slots_.assign(firstSlots, Slot{});
    entries_.clear();
    count_ = 0;
}

void EncodingCache::place(std::uint64_t hash, Slot slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = std::size_t(hash) & mask;
    while (slots_[i].at != 0) i = (i + 1) & mask;
    slots_[i] = slot;
}

void EncodingCache::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    // An entry's hash is made again from its text, which the array holds.
    for (const Slot& slot : old) {
        if (slot.at == 0) continue;
        const std::uint32_t* entry = entries_.data() + (slot.at - 1);
        const std::string_view text(reinterpret_cast<const char*>(entry + 2), entry[0]);
        place(std::hash<std::string_view>{}(text), slot);
    }
}

CachedWords EncodingCache::encode(std::string_view line) {
    if (line.size() > longestKeptText) {
        uncached_ = encodeLineView(line);
        return uncached_;
    }
    if (slots_.empty()) clear();
    const std::uint64_t hash = std::hash<std::string_view>{}(line);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::size_t(hash) & mask; slots_[i].at != 0; i = (i + 1) & mask) {
        if (slots_[i].tag != tagOf(hash)) continue;
        const std::uint32_t* entry = entries_.data() + (slots_[i].at - 1);
        if (entry[0] != line.size() || std::memcmp(entry + 2, line.data(), line.size()) != 0) continue;
        return CachedWords(entry + 2 + wordsFor(line.size()), entry[1]);
    }

    const TokenList words = encodeLineView(line);
    const std::size_t size = 2 + wordsFor(line.size()) + words.size();
    const std::size_t bytes = (entries_.size() + size) * 4 + slots_.size() * sizeof(Slot);
    if (bytes > byteLimit_ || entries_.size() + size >= 0xFFFFFFFFu) clear();
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    const std::size_t at = entries_.size();
    entries_.resize(at + size, 0);
    std::uint32_t* entry = entries_.data() + at;
    entry[0] = std::uint32_t(line.size());
    entry[1] = std::uint32_t(words.size());
    if (!line.empty()) std::memcpy(entry + 2, line.data(), line.size());
    std::uint32_t* kept = entry + 2 + wordsFor(line.size());
    if (!words.empty()) std::memcpy(kept, words.data(), words.size() * 4);
    place(hash, Slot{tagOf(hash), std::uint32_t(at + 1)});
    ++count_;
    return CachedWords(kept, words.size());
}

CachedWords encodeLineCached(std::string_view line) {
    thread_local EncodingCache cache;
    return cache.encode(line);
}

}  // namespace tpfasm
