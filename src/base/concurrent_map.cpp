#include "base/concurrent_map.h"

#include <algorithm>
#include <bit>
#include <new>

#include "base/instance_id.h"

namespace tpfasm {

namespace {

// The arena is handed to threads in blocks of this many words (16 KB), so
// that no two threads write into one cache line and no reader meets a
// line that another thread is still filling. An entry of more than a
// quarter block gets a place of its own.
constexpr std::size_t blockWords = 2048;
constexpr std::size_t ownPlaceWords = blockWords / 4;

// A thread's blocks, one for each of the last few maps it added to (a
// thread works with a run's few maps in turn).
struct Block {
    std::uint64_t map = 0;
    std::uint32_t next = 0;
    std::uint32_t end = 0;
};
constexpr std::size_t blocksKept = 6;

struct ThreadBlocks {
    Block blocks[blocksKept];
    std::size_t replace = 0;

    Block& of(std::uint64_t map) {
        for (Block& b : blocks)
            if (b.map == map) return b;
        Block& b = blocks[replace];
        replace = (replace + 1) % blocksKept;
        b = Block{map, 0, 0};
        return b;
    }
};

ThreadBlocks& threadBlocks() {
    thread_local ThreadBlocks blocks;
    return blocks;
}

}  // namespace

ConcurrentMap::Table::Table(std::size_t size)
    : mask(size - 1), slots(std::make_unique<std::atomic<std::uint64_t>[]>(size)) {}

ConcurrentMap::ConcurrentMap(std::size_t byteLimit, std::size_t firstSlots)
    : limitWords_(byteLimit / 8),
      blockChunks_(std::min((limitWords_ + chunkWords - 1) / chunkWords, maxChunks / 2)),
      ownPlaces_(std::min(limitWords_ / ownPlaceWords, maxChunks - blockChunks_)),
      chunks_(std::make_unique<std::atomic<std::uint64_t*>[]>(blockChunks_ + ownPlaces_)),
      firstSlots_(std::bit_ceil(std::max<std::size_t>(firstSlots, 16))),
      id_(nextInstanceId()) {
    tables_.push_back(std::make_unique<Table>(firstSlots_));
    table_.store(tables_.back().get(), std::memory_order_release);
}

ConcurrentMap::~ConcurrentMap() { freeChunks(); }

void ConcurrentMap::freeChunks() {
    for (std::size_t c = 0; c < blockChunks_ + ownPlaces_; ++c) delete[] chunks_[c].exchange(nullptr);
}

void ConcurrentMap::clear() {
    freeChunks();
    tables_.clear();
    tables_.push_back(std::make_unique<Table>(firstSlots_));
    table_.store(tables_.back().get(), std::memory_order_release);
    blocksTaken_ = 0;
    placesTaken_ = 0;
    usedWords_ = 0;
    count_ = 0;
    full_ = false;
    id_ = nextInstanceId();
}

// Chunk `index` of the blocks, allocated by the first thread that needs
// it; nullptr when there is no memory for it (the map then keeps no more).
std::uint64_t* ConcurrentMap::chunk(std::size_t index) {
    std::uint64_t* have = chunks_[index].load(std::memory_order_acquire);
    if (have) return have;
    std::uint64_t* made = new (std::nothrow) std::uint64_t[chunkWords];
    if (!made) return nullptr;
    if (chunks_[index].compare_exchange_strong(have, made, std::memory_order_acq_rel)) return made;
    delete[] made;
    return have;
}

std::uint64_t* ConcurrentMap::allocate(std::size_t words, std::uint32_t& at) {
    if (words > ownPlaceWords) {
        if (usedWords_.fetch_add(words, std::memory_order_relaxed) + words > limitWords_) return nullptr;
        const std::size_t place = placesTaken_.fetch_add(1, std::memory_order_relaxed);
        if (place >= ownPlaces_) return nullptr;
        std::uint64_t* own = new (std::nothrow) std::uint64_t[words];
        if (!own) return nullptr;
        chunks_[blockChunks_ + place].store(own, std::memory_order_release);
        at = std::uint32_t((blockChunks_ + place) << chunkShift);
        return own;
    }
    const std::uint64_t id = id_.load(std::memory_order_relaxed);
    Block& block = threadBlocks().of(id);
    if (block.end - block.next < words) {
        if (usedWords_.fetch_add(blockWords, std::memory_order_relaxed) + blockWords > limitWords_) return nullptr;
        // Blocks never straddle chunks: a chunk holds a whole number of them.
        const std::size_t start = blocksTaken_.fetch_add(1, std::memory_order_relaxed) * blockWords;
        if (start >= blockChunks_ * chunkWords || !chunk(start >> chunkShift)) return nullptr;
        block = Block{id, std::uint32_t(start), std::uint32_t(start + blockWords)};
    }
    at = block.next;
    block.next += std::uint32_t(words);
    return chunks_[at >> chunkShift].load(std::memory_order_relaxed) + (at & (chunkWords - 1));
}

std::uint64_t ConcurrentMap::place(Table& table, std::uint64_t hash, std::uint64_t slot, std::uint8_t kind,
                                   std::string_view key) {
    std::size_t i = hash & table.mask;
    for (std::size_t probe = 0; probe <= maxProbe; ++probe, i = (i + 1) & table.mask) {
        std::uint64_t seen = table.slots[i].load(std::memory_order_acquire);
        if (seen == 0 && table.slots[i].compare_exchange_strong(seen, slot, std::memory_order_acq_rel)) return slot;
        // Taken meanwhile or before: by the same key (from another thread
        // that made its value too), or by another.
        if (seen == slot || (seen >> 32 == slot >> 32 && holds(entryAt(seen), kind, key))) return seen;
    }
    return 0;
}

// Replaces `table` by one twice its size, unless another thread does or
// did. A slot taken in the old table while it is copied is copied by the
// second sweep; one taken later still is in no table that is searched,
// and its key is added again when next met.
void ConcurrentMap::grow(const Table& table, bool wait) {
    std::unique_lock<std::mutex> guard(growLock_, std::defer_lock);
    if (wait) guard.lock();
    else if (!guard.try_lock()) return;
    if (tables_.back().get() != &table) return;
    tables_.push_back(std::make_unique<Table>(table.mask * 2 + 2));
    Table& grown = *tables_.back();
    const auto copy = [&] {
        for (std::size_t i = 0; i <= table.mask; ++i) {
            const std::uint64_t slot = table.slots[i].load(std::memory_order_acquire);
            if (slot == 0) continue;
            const std::uint64_t* entry = entryAt(slot);
            const std::string_view key(reinterpret_cast<const char*>(entry + 1), std::uint32_t(entry[0]));
            const auto kind = std::uint8_t(entry[0] >> 32);
            place(grown, hashOf(key, kind), slot, kind, key);
        }
    };
    copy();
    table_.store(&grown, std::memory_order_release);
    copy();
}

std::optional<std::string_view> ConcurrentMap::insert(std::uint64_t hash, std::uint8_t kind, std::string_view key,
                                                      std::span<const std::string_view> parts) {
    std::size_t valueSize = 0;
    for (std::string_view part : parts) valueSize += part.size();
    if (key.size() > maxKeyBytes || valueSize > maxValueBytes) return std::nullopt;
    const std::size_t valueWords = (valueSize + 15) / 16 * 2;
    const std::size_t words = 1 + keyWords(key.size()) + valueWords;
    if (words > limitWords_ / 16) return std::nullopt;
    std::uint32_t at = 0;
    std::uint64_t* entry = allocate(words, at);
    if (!entry) {
        full_.store(true, std::memory_order_relaxed);
        return std::nullopt;
    }
    entry[0] = headerOf(key.size(), valueSize, kind);
    char* bytes = reinterpret_cast<char*>(entry + 1);
    // The padding is written too, so that a reader copying whole blocks
    // reads only what was written.
    if (!key.empty()) {
        entry[keyWords(key.size())] = 0;
        std::memcpy(bytes, key.data(), key.size());
    }
    char* value = bytes + keyWords(key.size()) * 8;
    if (valueWords != 0) std::memset(value + valueWords * 8 - 16, 0, 16);
    for (std::string_view part : parts) {
        if (!part.empty()) std::memcpy(value, part.data(), part.size());
        value += part.size();
    }
    const std::uint64_t mine = slotOf(hash, at);
    for (;;) {
        Table& table = *table_.load(std::memory_order_acquire);
        const std::size_t count = count_.load(std::memory_order_relaxed);
        // At most three quarters of the slots are used: a search meets an
        // empty one soon. Past a half a thread grows the table if no
        // other does.
        if ((count + 1) * 4 > (table.mask + 1) * 3) {
            grow(table, true);
            continue;
        }
        const std::uint64_t kept = place(table, hash, mine, kind, key);
        if (kept == 0) return std::nullopt;
        if (kept == mine && (count_.fetch_add(1, std::memory_order_relaxed) + 1) * 2 > table.mask + 1)
            grow(table, false);
        return valueOf(entryAt(kept));
    }
}

}  // namespace tpfasm
