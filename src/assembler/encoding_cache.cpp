#include "assembler/encoding_cache.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "assembler/encode_line.h"
#include "base/text_words.h"

namespace tpfasm {

namespace {

// A text longer than this is encoded each time: it is no instruction met
// in thousands of shaders, and it would crowd out many that are.
constexpr std::size_t longestKeptText = 1 << 16;

constexpr std::size_t firstSlots = 1 << 12;

std::size_t wordsFor(std::size_t bytes) { return (bytes + 3) / 4; }

std::uint32_t tagOf(std::uint64_t hash) { return std::uint32_t(hash >> 32); }

// Odd factors with their bits spread over the whole word.
constexpr std::uint64_t wordFactor = 0xDFACE47CB44342E1u;
constexpr std::uint64_t finalFactor = 0xA8E233D474706B1Fu;

constexpr std::uint64_t mixWord(std::uint64_t hash, std::uint64_t word) {
    return (std::rotl(hash, 23) ^ word) * wordFactor;
}

// The text's hash, a word of eight bytes per step: the words that start
// every eight bytes, the last one ending where the text does (so that it
// overlaps the one before), and the length to tell apart texts whose words
// agree. Shorter texts are read as one word made of their bytes. The end
// brings the high bits down into the low ones that choose a slot.
std::uint64_t textHash(std::string_view text) {
    const char* p = text.data();
    const std::size_t size = text.size();
    std::uint64_t hash = size;
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) hash = mixWord(hash, words::load(p + i));
        hash = mixWord(hash, words::load(p + size - 8));
    } else if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + size - 4, 4);
        hash = mixWord(hash, first | std::uint64_t(last) << 32);
    } else if (size > 0) {
        hash = mixWord(hash, std::uint64_t(std::uint8_t(p[0])) | std::uint64_t(std::uint8_t(p[size / 2])) << 8 |
                                 std::uint64_t(std::uint8_t(p[size - 1])) << 16);
    }
    hash ^= hash >> 32;
    hash *= finalFactor;
    return hash ^ hash >> 29;
}

// The text an entry keeps against `text` of the same length, a word at a
// time as the hash reads it.
bool sameText(const char* kept, std::string_view text) {
    const char* p = text.data();
    const std::size_t size = text.size();
    if (size < 8) return std::memcmp(kept, p, size) == 0;
    for (std::size_t i = 0; i + 8 < size; i += 8) {
        if (words::load(kept + i) != words::load(p + i)) return false;
    }
    return words::load(kept + size - 8) == words::load(p + size - 8);
}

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
        place(textHash(text), slot);
    }
}

CachedWords EncodingCache::encode(std::string_view line) { return encode(line, nullptr); }

CachedWords EncodingCache::encode(std::string_view line, SharedEncodingCache& shared) {
    return encode(line, &shared);
}

CachedWords EncodingCache::encode(std::string_view line, SharedEncodingCache* shared) {
    if (line.size() > longestKeptText) {
        uncached_ = encodedWords(line, shared);
        return uncached_;
    }
    if (slots_.empty()) clear();
    const std::uint64_t hash = textHash(line);
    const std::uint32_t tag = tagOf(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot slot = slots_[i];
        if (slot.at == 0) break;
        if (slot.tag != tag) continue;
        const std::uint32_t* entry = entries_.data() + (slot.at - 1);
        if (entry[0] == line.size() && sameText(reinterpret_cast<const char*>(entry + 2), line))
            return CachedWords(entry + 2 + wordsFor(line.size()), entry[1]);
    }
    return add(hash, line, encodedWords(line, shared));
}

TokenList EncodingCache::encodedWords(std::string_view line, SharedEncodingCache* shared) {
    if (!shared) return encodeLineView(line);
    const CachedWords words = shared->encode(line);
    return TokenList(words.begin(), words.end());
}

CachedWords EncodingCache::add(std::uint64_t hash, std::string_view line, const TokenList& words) {
    const std::size_t size = 2 + wordsFor(line.size()) + words.size();
    const std::size_t bytes = (entries_.size() + size) * 4 + slots_.size() * sizeof(Slot);
    if (bytes > byteLimit_ || entries_.size() + size >= 0xFFFFFFFFu) clear();
    if ((count_ + 1) * 2 > slots_.size()) grow();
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

namespace {

constexpr std::size_t shardCount = 64;
constexpr std::size_t chunkWords = std::size_t(1) << 16;

}  // namespace

// A shard's entries lie in chunks that never move: the text's length, the
// word count, the text padded to whole words, the words.
struct SharedEncodingCache::Shard {
    struct Slot {
        std::uint64_t hash = 0;
        const std::uint32_t* entry = nullptr;
    };
    mutable std::mutex lock;
    std::vector<Slot> slots = std::vector<Slot>(256);
    std::size_t count = 0;
    std::vector<std::unique_ptr<std::uint32_t[]>> chunks;
    std::size_t chunkUsed = chunkWords;
    std::size_t words = 0;  // held in the chunks

    const std::uint32_t* find(std::uint64_t hash, std::string_view line) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = std::size_t(hash) & mask; slots[i].entry; i = (i + 1) & mask) {
            const std::uint32_t* entry = slots[i].entry;
            if (slots[i].hash == hash && entry[0] == line.size() &&
                std::memcmp(entry + 2, line.data(), line.size()) == 0)
                return entry;
        }
        return nullptr;
    }

    void place(std::uint64_t hash, const std::uint32_t* entry) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = std::size_t(hash) & mask;
        while (slots[i].entry) i = (i + 1) & mask;
        slots[i] = Slot{hash, entry};
    }

    const std::uint32_t* add(std::uint64_t hash, std::string_view line, const TokenList& encoded) {
        const std::size_t size = 2 + wordsFor(line.size()) + encoded.size();
        if (chunkUsed + size > chunkWords) {
            chunks.push_back(std::make_unique<std::uint32_t[]>(std::max(size, chunkWords)));
            chunkUsed = 0;
        }
        std::uint32_t* entry = chunks.back().get() + chunkUsed;
        chunkUsed += size;
        words += size;
        entry[0] = std::uint32_t(line.size());
        entry[1] = std::uint32_t(encoded.size());
        std::memset(entry + 2, 0, wordsFor(line.size()) * 4);
        if (!line.empty()) std::memcpy(entry + 2, line.data(), line.size());
        if (!encoded.empty()) std::memcpy(entry + 2 + wordsFor(line.size()), encoded.data(), encoded.size() * 4);
        if ((count + 1) * 2 > slots.size()) {
            std::vector<Slot> old(slots.size() * 2);
            old.swap(slots);
            for (const Slot& slot : old)
                if (slot.entry) place(slot.hash, slot.entry);
        }
        place(hash, entry);
        ++count;
        return entry;
    }
};

SharedEncodingCache::SharedEncodingCache(std::size_t byteLimit) : shards_(shardCount), byteLimit_(byteLimit) {}

SharedEncodingCache::~SharedEncodingCache() = default;

std::size_t SharedEncodingCache::size() const {
    std::size_t total = 0;
    for (const Shard& shard : shards_) {
        std::lock_guard<std::mutex> guard(shard.lock);
        total += shard.count;
    }
    return total;
}

CachedWords SharedEncodingCache::encode(std::string_view line) {
    thread_local TokenList uncached;
    const auto wordsOf = [&](const std::uint32_t* entry) {
        return CachedWords(entry + 2 + wordsFor(entry[0]), entry[1]);
    };
    const std::uint64_t hash = std::hash<std::string_view>{}(line);
    Shard& shard = shards_[(hash >> 32) % shardCount];
    {
        std::lock_guard<std::mutex> guard(shard.lock);
        if (const std::uint32_t* entry = shard.find(hash, line)) return wordsOf(entry);
    }
    // Encoded outside the lock; a thread that kept the same text meanwhile
    // has kept the same words.
    uncached = encodeLineView(line);
    const std::size_t bytes = (line.size() + uncached.size() * 4) + 64;
    if (line.size() > longestKeptText || keptBytes_.load(std::memory_order_relaxed) + bytes > byteLimit_)
        return uncached;
    std::lock_guard<std::mutex> guard(shard.lock);
    if (const std::uint32_t* entry = shard.find(hash, line)) return wordsOf(entry);
    keptBytes_.fetch_add(bytes, std::memory_order_relaxed);
    return wordsOf(shard.add(hash, line, uncached));
}

namespace {

std::atomic<bool>& sharing() {
    static std::atomic<bool> shared{false};
    return shared;
}

}  // namespace

void shareEncodingCache() { sharing() = true; }

CachedWords encodeLineCached(std::string_view line) {
    thread_local EncodingCache own;
    if (sharing().load(std::memory_order_relaxed)) {
        static SharedEncodingCache shared;
        return own.encode(line, shared);
    }
    return own.encode(line);
}

}  // namespace tpfasm
