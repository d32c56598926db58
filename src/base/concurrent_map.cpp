#include "base/concurrent_map.h"

#include <algorithm>
#include <bit>
#include <cstring>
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

// So many entries a thread adds before it tells the map's count, at
// most: the count is read by every thread that adds.
constexpr std::uint32_t countBatch = 32;

// Keys and values are mostly a few words: copied a word at a time, the
// last word ending where they do; longer ones by the library.
void copyBytes(char* to, const char* from, std::size_t size) {
    if (size > 64) {
        std::memcpy(to, from, size);
    } else if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) std::memcpy(to + i, from + i, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    }
}

}  // namespace

// A thread's blocks, one for each of the last few maps it added to (a
// thread works with a run's few maps in turn), with the entries it added
// that the map's count does not hold yet.
struct ConcurrentMap::Block {
    std::uint64_t map = 0;
    std::uint32_t next = 0;
    std::uint32_t end = 0;
    std::uint32_t uncounted = 0;
};

namespace {

constexpr std::size_t blocksKept = 6;

struct ThreadBlocks {
    ConcurrentMap::Block blocks[blocksKept];
    std::size_t replace = 0;
};

ThreadBlocks& threadBlocks() {
    thread_local ThreadBlocks blocks;
    return blocks;
}

}  // namespace

ConcurrentMap::Block& ConcurrentMap::threadBlock() const {
    const std::uint64_t id = id_.load(std::memory_order_relaxed);
    ThreadBlocks& mine = threadBlocks();
    for (Block& b : mine.blocks)
        if (b.map == id) return b;
    Block& b = mine.blocks[mine.replace];
    mine.replace = (mine.replace + 1) % blocksKept;
    b = Block{id, 0, 0, 0};
    return b;
}

std::size_t ConcurrentMap::size() const {
    const std::uint64_t id = id_.load(std::memory_order_relaxed);
    std::size_t count = count_.load(std::memory_order_relaxed);
    for (const Block& b : threadBlocks().blocks)
        if (b.map == id) count += b.uncounted;
    return count;
}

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

ConcurrentMap::~ConcurrentMap() {
    for (std::size_t c = 0; c < blockChunks_ + ownPlaces_; ++c) delete[] chunks_[c].load();
}

// The chunks of blocks and the largest table stay, emptied, for the
// entries to come; the places of single entries go.
void ConcurrentMap::clear() {
    for (std::size_t c = blockChunks_; c < blockChunks_ + ownPlaces_; ++c) delete[] chunks_[c].exchange(nullptr);
    tables_.erase(tables_.begin(), tables_.end() - 1);
    Table& table = *tables_.back();
    for (std::size_t i = 0; i <= table.mask; ++i) table.slots[i].store(0, std::memory_order_relaxed);
    table_.store(&table, std::memory_order_release);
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

std::uint64_t* ConcurrentMap::allocate(std::size_t words, Block& block, std::uint32_t& at) {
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
    if (block.end - block.next < words) {
        if (usedWords_.fetch_add(blockWords, std::memory_order_relaxed) + blockWords > limitWords_) return nullptr;
        // Blocks never straddle chunks: a chunk holds a whole number of them.
        const std::size_t start = blocksTaken_.fetch_add(1, std::memory_order_relaxed) * blockWords;
        if (start >= blockChunks_ * chunkWords || !chunk(start >> chunkShift)) return nullptr;
        block.next = std::uint32_t(start);
        block.end = std::uint32_t(start + blockWords);
    }
    at = block.next;
    block.next += std::uint32_t(words);
    return chunks_[at >> chunkShift].load(std::memory_order_relaxed) + (at & (chunkWords - 1));
}

std::uint64_t ConcurrentMap::place(Table& table, std::uint64_t hash, std::uint64_t slot, std::uint8_t kind,
                                   std::string_view key) {
    std::size_t i = indexOf(hash) & table.mask;
    for (std::size_t probe = 0; probe <= maxProbe; ++probe, i = (i + 1) & table.mask) {
        std::uint64_t seen = table.slots[i].load(std::memory_order_acquire);
        if (seen == 0 && table.slots[i].compare_exchange_strong(seen, slot, std::memory_order_acq_rel)) return slot;
        // Taken meanwhile or before: by the same key (from another thread
        // that made its value too), or by another.
        if (seen == slot || (seen >> 32 == slot >> 32 && holds(entryAt(seen), kind, key))) return seen;
    }
    return 0;
}

void ConcurrentMap::copySlot(Table& table, std::uint64_t slot) {
    std::size_t i = indexOf(slot) & table.mask;
    for (std::size_t probe = 0; probe <= maxProbe; ++probe, i = (i + 1) & table.mask) {
        std::uint64_t seen = table.slots[i].load(std::memory_order_acquire);
        if (seen == 0 && table.slots[i].compare_exchange_strong(seen, slot, std::memory_order_acq_rel)) return;
        if (seen == slot) return;
    }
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
        for (std::size_t i = 0; i <= table.mask; ++i)
            if (const std::uint64_t slot = table.slots[i].load(std::memory_order_acquire)) copySlot(grown, slot);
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
    Block& block = threadBlock();
    std::uint64_t* entry = allocate(words, block, at);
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
        copyBytes(bytes, key.data(), key.size());
    }
    std::uint64_t* valueStart = entry + 1 + keyWords(key.size());
    if (valueWords != 0) valueStart[valueWords - 2] = valueStart[valueWords - 1] = 0;
    char* value = reinterpret_cast<char*>(valueStart);
    for (std::string_view part : parts) {
        copyBytes(value, part.data(), part.size());
        value += part.size();
    }
    const std::uint64_t mine = slotOf(hash, at);
    for (;;) {
        Table& table = *table_.load(std::memory_order_acquire);
        const std::size_t count = count_.load(std::memory_order_relaxed) + block.uncounted;
        // At most three quarters of the slots are used: a search meets an
        // empty one soon. Past a half a thread grows the table if no
        // other does.
        if ((count + 1) * 4 > (table.mask + 1) * 3) {
            grow(table, true);
            continue;
        }
        const std::uint64_t kept = place(table, hash, mine, kind, key);
        if (kept == 0) return std::nullopt;
        // A small table is told every entry, a large one in batches.
        if (kept == mine && ++block.uncounted >= std::clamp<std::size_t>((table.mask + 1) >> 9, 1, countBatch)) {
            const std::size_t total = count_.fetch_add(block.uncounted, std::memory_order_relaxed) + block.uncounted;
            block.uncounted = 0;
            if (total * 2 > table.mask + 1) grow(table, false);
        }
        return valueOf(entryAt(kept));
    }
}

}  // namespace tpfasm
