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

constexpr std::size_t chunkWords = std::size_t(1) << 16;
constexpr std::size_t firstSharedSlots = std::size_t(1) << 12;

// A shared entry: the text's hash (two words, low half first), the text's
// length, the word count, the text padded to whole words, the words.
constexpr std::size_t sharedHeaderWords = 4;

std::uint64_t hashOfEntry(const std::uint32_t* entry) { return entry[0] | std::uint64_t(entry[1]) << 32; }

CachedWords wordsOfEntry(const std::uint32_t* entry) {
    return CachedWords(entry + sharedHeaderWords + wordsFor(entry[2]), entry[3]);
}

}  // namespace

// A slot table: each slot null or an entry, written only under the store's
// lock, read by anyone.
struct SharedEncodingCache::Table {
    explicit Table(std::size_t size) : mask(size - 1), slots(std::make_unique<std::atomic<const std::uint32_t*>[]>(size)) {}
    std::size_t size() const { return mask + 1; }
    std::size_t mask;
    std::unique_ptr<std::atomic<const std::uint32_t*>[]> slots;
};

struct SharedEncodingCache::Store {
    std::mutex lock;
    std::vector<std::unique_ptr<Table>> tables;  // the last is the one in use
    std::vector<std::unique_ptr<std::uint32_t[]>> chunks;
    std::size_t chunkUsed = chunkWords;
    std::size_t keptBytes = 0;
};

SharedEncodingCache::SharedEncodingCache(std::size_t byteLimit)
    : store_(std::make_unique<Store>()), byteLimit_(byteLimit) {
    store_->tables.push_back(std::make_unique<Table>(firstSharedSlots));
    table_.store(store_->tables.back().get(), std::memory_order_release);
}

SharedEncodingCache::~SharedEncodingCache() = default;

const std::uint32_t* SharedEncodingCache::find(const Table& table, std::uint64_t hash, std::string_view line) const {
    for (std::size_t i = std::size_t(hash) & table.mask;; i = (i + 1) & table.mask) {
        const std::uint32_t* entry = table.slots[i].load(std::memory_order_acquire);
        if (!entry) return nullptr;
        if (hashOfEntry(entry) == hash && entry[2] == line.size() &&
            std::memcmp(entry + sharedHeaderWords, line.data(), line.size()) == 0)
            return entry;
    }
}

// Under the lock: the entry of `line`, kept now unless another thread kept
// it meanwhile; nullptr once the cache holds all it may.
const std::uint32_t* SharedEncodingCache::add(std::uint64_t hash, std::string_view line, const TokenList& words) {
    Store& store = *store_;
    std::lock_guard<std::mutex> guard(store.lock);
    const Table* table = store.tables.back().get();
    if (const std::uint32_t* entry = find(*table, hash, line)) return entry;
    const std::size_t size = sharedHeaderWords + wordsFor(line.size()) + words.size();
    if (store.keptBytes + size * 4 > byteLimit_) return nullptr;
    if (store.chunkUsed + size > chunkWords) {
        store.chunks.push_back(std::make_unique<std::uint32_t[]>(std::max(size, chunkWords)));
        store.chunkUsed = 0;
    }
    std::uint32_t* entry = store.chunks.back().get() + store.chunkUsed;
    store.chunkUsed += size;
    store.keptBytes += size * 4;
    entry[0] = std::uint32_t(hash);
    entry[1] = std::uint32_t(hash >> 32);
    entry[2] = std::uint32_t(line.size());
    entry[3] = std::uint32_t(words.size());
    if (!line.empty()) std::memcpy(entry + sharedHeaderWords, line.data(), line.size());
    if (!words.empty()) std::memcpy(entry + sharedHeaderWords + wordsFor(line.size()), words.data(), words.size() * 4);

    const std::size_t count = count_.load(std::memory_order_relaxed) + 1;
    if (count * 2 > table->size()) {
        // Readers may still probe the old table: it stays, and holds
        // everything it held.
        auto grown = std::make_unique<Table>(table->size() * 2);
        for (std::size_t i = 0; i < table->size(); ++i) {
            const std::uint32_t* kept = table->slots[i].load(std::memory_order_relaxed);
            if (!kept) continue;
            std::size_t j = std::size_t(hashOfEntry(kept)) & grown->mask;
            while (grown->slots[j].load(std::memory_order_relaxed)) j = (j + 1) & grown->mask;
            grown->slots[j].store(kept, std::memory_order_relaxed);
        }
        table = grown.get();
        store.tables.push_back(std::move(grown));
    }
    std::size_t i = std::size_t(hash) & table->mask;
    while (table->slots[i].load(std::memory_order_relaxed)) i = (i + 1) & table->mask;
    table->slots[i].store(entry, std::memory_order_release);
    table_.store(table, std::memory_order_release);
    count_.store(count, std::memory_order_relaxed);
    return entry;
}

CachedWords SharedEncodingCache::encode(std::string_view line) {
    thread_local TokenList uncached;
    const std::uint64_t hash = std::hash<std::string_view>{}(line);
    if (const std::uint32_t* entry = find(*table_.load(std::memory_order_acquire), hash, line))
        return wordsOfEntry(entry);
    // Encoded outside the lock; a thread that kept the same text meanwhile
    // has kept the same words.
    uncached = encodeLineView(line);
    if (line.size() > longestKeptText) return uncached;
    if (const std::uint32_t* entry = add(hash, line, uncached)) return wordsOfEntry(entry);
    return uncached;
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
    // Once shared, a lookup in the shared cache costs what one in a
    // thread's own does, and no thread copies what another has kept.
    if (sharing().load(std::memory_order_relaxed)) {
        static SharedEncodingCache shared;
        return shared.encode(line);
    }
    return own.encode(line);
}

}  // namespace tpfasm
