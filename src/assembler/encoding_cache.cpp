#include "assembler/encoding_cache.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "assembler/encode_line.h"
#include "assembler/instruction_tables.h"
#include "assembler/text_scan.h"
#include "base/instance_id.h"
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
[[gnu::always_inline]] inline std::uint64_t textHash(std::string_view text) {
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

// The text an entry keeps against `text` of the same length (the library's
// comparison beats a loop of words on lines of this size).
bool sameText(const char* kept, std::string_view text) { return std::memcmp(kept, text.data(), text.size()) == 0; }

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

[[gnu::always_inline]] inline const std::uint32_t* EncodingCache::find(std::uint64_t hash, std::string_view line) const {
    const std::uint32_t tag = tagOf(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot slot = slots_[i];
        if (slot.at == 0) return nullptr;
        if (slot.tag != tag) continue;
        const std::uint32_t* entry = entries_.data() + (slot.at - 1);
        if (entry[0] == line.size() && sameText(reinterpret_cast<const char*>(entry + 2), line)) return entry;
    }
}

// A text met before costs its hash, a probe or two and one comparison;
// what else may happen (the first text, a text too long to keep, a new
// one to encode and keep) is out of that path's way.
[[gnu::always_inline]] inline CachedWords EncodingCache::encode(std::string_view line, SharedEncodingCache* shared) {
    if (line.size() <= longestKeptText && !slots_.empty()) [[likely]] {
        const std::uint64_t hash = textHash(line);
        if (const std::uint32_t* entry = find(hash, line)) return CachedWords(entry + 2 + wordsFor(entry[0]), entry[1]);
        return add(hash, line, encodedWords(line, shared));
    }
    return encodeUnusual(line, shared);
}

CachedWords EncodingCache::encodeUnusual(std::string_view line, SharedEncodingCache* shared) {
    if (line.size() > longestKeptText) {
        uncached_ = encodedWords(line, shared);
        return uncached_;
    }
    clear();
    return encode(line, shared);
}

CachedWords EncodingCache::encode(std::string_view line) { return encode(line, nullptr); }

CachedWords EncodingCache::encode(std::string_view line, SharedEncodingCache& shared) {
    return encode(line, &shared);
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
    entries_.resize(at + size);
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

// Shared entries lie in chunks of this many words, each taken whole by one
// thread; an entry is named by its chunk's number and its place in it.
constexpr std::size_t chunkShift = 16;
constexpr std::size_t chunkWords = std::size_t(1) << chunkShift;
constexpr std::size_t firstSharedSlots = std::size_t(1) << 14;
// So many entries a thread adds before it tells the count.
constexpr std::size_t countBatch = 32;

// A shared entry: the text's length, the word count, the text padded to
// whole words, the words (the layout of the thread's own cache).
constexpr std::size_t sharedHeaderWords = 2;

// A slot: the low half of the text's hash (which chose the slot) above the
// entry's name plus 1; 0 for an empty slot. A table that grows places its
// slots again from their hash halves alone, without reading the entries.
std::uint64_t slotOf(std::uint64_t hash, std::uint32_t entry) { return std::uint64_t(std::uint32_t(hash)) << 32 | (entry + 1); }
std::uint32_t slotHash(std::uint64_t slot) { return std::uint32_t(slot >> 32); }
std::uint32_t slotEntry(std::uint64_t slot) { return std::uint32_t(slot) - 1; }

bool entryHolds(const std::uint32_t* entry, std::string_view line) {
    return entry[0] == line.size() && sameText(reinterpret_cast<const char*>(entry + sharedHeaderWords), line);
}

CachedWords wordsOfEntry(const std::uint32_t* entry) {
    return CachedWords(entry + sharedHeaderWords + wordsFor(entry[0]), entry[1]);
}

}  // namespace

// A slot table. A slot is taken by one compare-and-swap and keeps its
// entry from then on.
struct SharedEncodingCache::Table {
    explicit Table(std::size_t size) : mask(size - 1), slots(std::make_unique<std::atomic<std::uint64_t>[]>(size)) {}
    std::size_t size() const { return mask + 1; }

    // Puts `slot` in unless a slot of the same text is there: the slot that
    // holds the text afterwards.
    template <typename Same>
    std::uint64_t insert(std::uint64_t slot, const Same& same) {
        for (std::size_t i = slotHash(slot) & mask;; i = (i + 1) & mask) {
            std::uint64_t seen = slots[i].load(std::memory_order_acquire);
            if (seen == 0 && slots[i].compare_exchange_strong(seen, slot, std::memory_order_acq_rel)) return slot;
            if (seen == slot || (slotHash(seen) == slotHash(slot) && same(seen))) return seen;
        }
    }

    std::size_t mask;
    std::unique_ptr<std::atomic<std::uint64_t>[]> slots;
};

// What adding and growing share.
struct SharedEncodingCache::Store {
    explicit Store(std::size_t byteLimit)
        : chunkLimit(std::clamp<std::size_t>(byteLimit / (chunkWords * 4), 1, (std::size_t(1) << (32 - chunkShift)) - 1)),
          chunks(std::make_unique<std::atomic<std::uint32_t*>[]>(chunkLimit)) {}
    ~Store() {
        for (std::size_t c = 0; c < std::min(chunksTaken.load(), chunkLimit); ++c) delete[] chunks[c].load();
    }

    const std::uint32_t* entryAt(std::uint32_t name) const {
        return chunks[name >> chunkShift].load(std::memory_order_relaxed) + (name & (chunkWords - 1));
    }

    // Room for an entry of `words` in the thread's chunk, and its name;
    // nullptr when the cache has handed out all the chunks it may.
    std::uint32_t* allocate(std::size_t words, std::uint32_t& name) {
        Arena& arena = arenaOfThread();
        if (words > chunkWords) return nullptr;
        if (arena.used + words > chunkWords) {
            const std::size_t c = chunksTaken.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunkLimit) return nullptr;
            chunks[c].store(new std::uint32_t[chunkWords], std::memory_order_relaxed);
            arena.chunk = std::uint32_t(c);
            arena.used = 0;
        }
        name = std::uint32_t(arena.chunk << chunkShift | arena.used);
        arena.used += words;
        return chunks[arena.chunk].load(std::memory_order_relaxed) + (name & (chunkWords - 1));
    }

    // The count of entries, told in batches.
    std::size_t counted() {
        Arena& arena = arenaOfThread();
        if (++arena.uncounted < countBatch) return count.load(std::memory_order_relaxed);
        const std::size_t total = count.fetch_add(arena.uncounted, std::memory_order_relaxed) + arena.uncounted;
        arena.uncounted = 0;
        return total;
    }

    struct Arena {
        std::uint64_t owner = 0;
        std::uint32_t chunk = 0;
        std::size_t used = chunkWords;
        std::size_t uncounted = 0;
    };
    Arena& arenaOfThread() {
        thread_local Arena arena;
        if (arena.owner != id) arena = Arena{id};
        return arena;
    }

    const std::uint64_t id = nextInstanceId();
    std::size_t chunkLimit;
    std::unique_ptr<std::atomic<std::uint32_t*>[]> chunks;
    // Written as chunks are taken and entries counted: on a cache line of
    // their own, away from what every lookup reads above.
    alignas(64) std::atomic<std::size_t> chunksTaken{0};
    std::atomic<std::size_t> count{0};
    std::mutex growLock;
    std::vector<std::unique_ptr<Table>> tables;  // the last is the one in use; under growLock
};

SharedEncodingCache::SharedEncodingCache(std::size_t byteLimit) : store_(std::make_unique<Store>(byteLimit)) {
    store_->tables.push_back(std::make_unique<Table>(firstSharedSlots));
    table_.store(store_->tables.back().get(), std::memory_order_release);
}

SharedEncodingCache::~SharedEncodingCache() = default;

std::size_t SharedEncodingCache::size() const { return store_->count.load(); }

const std::uint32_t* SharedEncodingCache::find(const Table& table, std::uint64_t hash, std::string_view line) const {
    for (std::size_t i = std::size_t(hash) & table.mask;; i = (i + 1) & table.mask) {
        const std::uint64_t slot = table.slots[i].load(std::memory_order_acquire);
        if (slot == 0) return nullptr;
        if (slotHash(slot) != std::uint32_t(hash)) continue;
        const std::uint32_t* entry = store_->entryAt(slotEntry(slot));
        if (entryHolds(entry, line)) return entry;
    }
}

// Replaces `table` by one twice its size, unless another thread does or
// did. Readers may still probe the old table: it stays, and holds what it
// held. A slot taken in it while it is copied is copied by the second
// sweep; one taken later still is in no table, and its text is encoded
// again when next met (to the same words).
void SharedEncodingCache::grow(const Table& table, bool wait) {
    std::unique_lock<std::mutex> guard(store_->growLock, std::defer_lock);
    if (wait) guard.lock();
    else if (!guard.try_lock()) return;
    if (store_->tables.back().get() != &table) return;
    store_->tables.push_back(std::make_unique<Table>(table.size() * 2));
    Table& grown = *store_->tables.back();
    const auto copy = [&] {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (const std::uint64_t slot = table.slots[i].load(std::memory_order_acquire))
                grown.insert(slot, [&](std::uint64_t seen) {
                    const std::uint32_t* entry = store_->entryAt(slotEntry(slot));
                    return entryHolds(store_->entryAt(slotEntry(seen)),
                                      std::string_view(reinterpret_cast<const char*>(entry + sharedHeaderWords), entry[0]));
                });
    };
    copy();
    table_.store(&grown, std::memory_order_release);
    copy();
}

// The entry of `line`, kept now unless another thread kept it meanwhile;
// nullptr once the cache holds all it may.
const std::uint32_t* SharedEncodingCache::add(std::uint64_t hash, std::string_view line, const TokenList& words) {
    std::uint32_t name = 0;
    std::uint32_t* entry = store_->allocate(sharedHeaderWords + wordsFor(line.size()) + words.size(), name);
    if (!entry) return nullptr;
    entry[0] = std::uint32_t(line.size());
    entry[1] = std::uint32_t(words.size());
    if (!line.empty()) std::memcpy(entry + sharedHeaderWords, line.data(), line.size());
    if (!words.empty()) std::memcpy(entry + sharedHeaderWords + wordsFor(line.size()), words.data(), words.size() * 4);
    const auto same = [&](std::uint64_t seen) { return entryHolds(store_->entryAt(slotEntry(seen)), line); };
    for (;;) {
        Table& table = *table_.load(std::memory_order_acquire);
        const std::size_t count = store_->count.load(std::memory_order_relaxed);
        if (count * 4 > table.size() * 3) {
            grow(table, true);
            continue;
        }
        const std::uint64_t kept = table.insert(slotOf(hash, name), same);
        if (kept == slotOf(hash, name) && store_->counted() * 2 > table.size()) grow(table, false);
        return store_->entryAt(slotEntry(kept));
    }
}

namespace {

// Each thread's small table of the entries it found last, by hash: the
// texts met most often (a few hundred lines make up much of every shader)
// are found there, in the core's own cache, instead of in the shared
// table, which is larger than that cache and which every core reads.
struct RecentEntry {
    std::uint64_t hash = 0;
    const std::uint32_t* entry = nullptr;
};
constexpr std::size_t recentEntries = std::size_t(1) << 10;

}  // namespace

CachedWords SharedEncodingCache::encode(std::string_view line) {
    struct Recent {
        std::uint64_t owner = 0;
        std::unique_ptr<RecentEntry[]> entries;
    };
    thread_local Recent recent;
    thread_local TokenList uncached;
    if (recent.owner != store_->id) recent = Recent{store_->id, std::make_unique<RecentEntry[]>(recentEntries)};
    const std::uint64_t hash = textHash(line);
    RecentEntry& last = recent.entries[(hash >> 32) & (recentEntries - 1)];
    if (last.entry && last.hash == hash && entryHolds(last.entry, line)) return wordsOfEntry(last.entry);
    const std::uint32_t* entry = find(*table_.load(std::memory_order_acquire), hash, line);
    if (!entry) {
        // Encoded outside any lock; a thread that kept the same text
        // meanwhile has kept the same words.
        uncached = encodeLineView(line);
        if (line.size() > longestKeptText) return uncached;
        entry = add(hash, line, uncached);
        if (!entry) return uncached;
    }
    last = RecentEntry{hash, entry};
    return wordsOfEntry(entry);
}

namespace {

std::atomic<bool>& sharing() {
    static std::atomic<bool> shared{false};
    return shared;
}

EncodingCache& makeOwnCache() {
    thread_local EncodingCache own;
    return own;
}

// This thread's cache, reached through a plain pointer once made, so that
// a lookup does not pass the guard of a thread-local object each time.
thread_local EncodingCache* ownCache = nullptr;

// A text is kept without its leading blanks, which change none of its
// words (its pieces start after them), so that the check (which cuts them
// off) and the rebuild (which reads the indented bodies of blocks as they
// stand) share one entry. A whole line with ready-made words is one only
// exactly as it stands: indented, it takes the general rules, and so keeps
// its blanks here. Out of the way of the lines that start with no blank.
[[gnu::noinline]] std::string_view keyOfIndented(std::string_view line) {
    const std::string_view bare = withoutLeadingBlanks(line);
    return isFixedLine(bare) ? line : bare;
}

}  // namespace

void shareEncodingCache() { sharing() = true; }

CachedWords encodeLineCached(std::string_view line) {
    if (!line.empty() && line[0] == ' ') line = keyOfIndented(line);
    // Once shared, a lookup in the shared cache costs what one in a
    // thread's own does, and no thread copies what another has kept.
    if (sharing().load(std::memory_order_relaxed)) {
        static SharedEncodingCache shared;
        return shared.encode(line);
    }
    EncodingCache* own = ownCache;
    if (!own) own = ownCache = &makeOwnCache();
    return own->encode(line);
}

}  // namespace tpfasm
