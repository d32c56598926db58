// The one map under every cache and memo of a run: byte strings to byte
// strings, found and added to by any number of threads at once, none of
// them waiting for another. A run (or a thread) owns its maps and hands
// them to the work that uses them; nothing here is process-wide.
//
// An entry is written whole, in a block of the arena that its thread has
// taken for itself, before a slot is made to point at it (one
// compare-and-swap), and it never moves or changes afterwards: a value
// found stays where it is until the map is cleared or goes. The slot table
// is read with atomic loads; a table outgrown is kept until the map goes,
// so that a thread still probing it finds what it found before. An entry
// added while the table grows may miss the larger table; it is then only
// not found, and added again when next met.
//
// The map is bounded: past `byteLimit` bytes of entries (or a probe longer
// than maxProbe, which keys made to share a hash would cause) nothing more
// is kept, and an owner that knows no thread uses the map may clear it. An
// entry of more than a sixteenth of the bytes is never kept.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/text_words.h"

namespace tpfasm {

class ConcurrentMap {
public:
    // Slots a lookup reads past the first before it gives up.
    static constexpr std::size_t maxProbe = 64;
    // The longest key, and the longest value, an entry may have.
    static constexpr std::size_t maxKeyBytes = 0xFFFFFFFFu;
    static constexpr std::size_t maxValueBytes = 0xFFFFFF;

    explicit ConcurrentMap(std::size_t byteLimit, std::size_t firstSlots = std::size_t(1) << 12);
    ~ConcurrentMap();
    ConcurrentMap(const ConcurrentMap&) = delete;
    ConcurrentMap& operator=(const ConcurrentMap&) = delete;

    // The hash every lookup goes by: of the key's bytes and its kind (a
    // few bits that tell apart keys of the same bytes, such as the
    // dialect an instruction is printed in).
    static std::uint64_t hashOf(std::string_view key, std::uint8_t kind = 0);

    // The value kept for `key` of `kind`; `hash` is its hashOf. A value
    // may be read up to its size rounded up to a multiple of 16 bytes
    // (the bytes past its end are zero).
    std::optional<std::string_view> find(std::uint64_t hash, std::uint8_t kind, std::string_view key) const;

    // Keeps the value made of `parts` (one after another) for the key,
    // unless one is kept already: the value kept afterwards, or nullopt
    // when the map keeps nothing more (full, a value too long, a probe
    // too long).
    std::optional<std::string_view> insert(std::uint64_t hash, std::uint8_t kind, std::string_view key,
                                           std::span<const std::string_view> parts);
    std::optional<std::string_view> insert(std::uint64_t hash, std::uint8_t kind, std::string_view key,
                                           std::string_view value) {
        return insert(hash, kind, key, std::span<const std::string_view>(&value, 1));
    }

    // Asks the processor for the slot a lookup of `hash` reads first.
    void prefetch(std::uint64_t hash) const {
        const Table* table = table_.load(std::memory_order_relaxed);
        __builtin_prefetch(&table->slots[indexOf(hash) & table->mask]);
    }

    // The entries kept (those other threads are adding may be told late).
    std::size_t size() const;
    // Whether an entry was refused for want of room.
    bool full() const { return full_.load(std::memory_order_relaxed); }
    // Empties the map; only while no other thread uses it. Values found
    // before are gone.
    void clear();

    // What a thread keeps of the map for itself: the block it writes its
    // entries into.
    struct Block;

private:
    struct Table {
        explicit Table(std::size_t size);
        std::size_t mask;
        std::unique_ptr<std::atomic<std::uint64_t>[]> slots;
    };
    // An entry: a header word (the key's size in the low half, the value's
    // size and the kind in the high one), the key padded to whole words,
    // the value padded to 16 bytes.
    static std::uint64_t headerOf(std::size_t keySize, std::size_t valueSize, std::uint8_t kind) {
        return std::uint64_t(keySize) | (std::uint64_t(valueSize) << 8 | kind) << 32;
    }
    static std::size_t keyWords(std::size_t keySize) { return (keySize + 7) / 8; }
    static std::string_view valueOf(const std::uint64_t* entry) {
        return std::string_view(reinterpret_cast<const char*>(entry + 1 + keyWords(std::uint32_t(entry[0]))),
                                std::size_t(entry[0] >> 40));
    }
    static bool sameBytes(const char* a, const char* b, std::size_t size);
    bool holds(const std::uint64_t* entry, std::uint8_t kind, std::string_view key) const {
        return (entry[0] & 0xFF'FFFFFFFFu) == (std::uint64_t(kind) << 32 | key.size()) &&
               sameBytes(reinterpret_cast<const char*>(entry + 1), key.data(), key.size());
    }
    // Entries lie in chunks of the arena, each allocated when a block in
    // it is first taken, and an entry of more than a quarter block in a
    // place of its own: a slot names the chunk and the word in it.
    static constexpr unsigned chunkShift = 17;
    static constexpr std::size_t chunkWords = std::size_t(1) << chunkShift;
    static constexpr std::size_t maxChunks = std::size_t(1) << (32 - chunkShift);
    const std::uint64_t* entryAt(std::uint64_t slot) const {
        const std::uint32_t at = std::uint32_t(slot) - 1;
        return chunks_[at >> chunkShift].load(std::memory_order_relaxed) + (at & (chunkWords - 1));
    }
    Block& threadBlock() const;
    // Room for `words` words, in this thread's block or a place of its own,
    // and where it is; nullptr when the map keeps no more.
    std::uint64_t* allocate(std::size_t words, Block& block, std::uint32_t& at);
    std::uint64_t* chunk(std::size_t index);
    void grow(const Table& table, bool wait);
    // A slot: the hash's high half, above where its entry is plus 1. The
    // high half chooses the slot too, so that a table that grows places
    // its slots again from them alone, without reading the entries.
    static std::uint64_t slotOf(std::uint64_t hash, std::uint32_t at) { return (hash >> 32) << 32 | (std::uint64_t(at) + 1); }
    static std::size_t indexOf(std::uint64_t hashOrSlot) { return std::size_t(hashOrSlot >> 32); }
    // Puts `slot` into `table` unless an entry of the same key is there:
    // the slot that holds the key afterwards, 0 when the probe is too long.
    std::uint64_t place(Table& table, std::uint64_t hash, std::uint64_t slot, std::uint8_t kind, std::string_view key);
    // Puts a slot of the table outgrown into `table`, unless it is there.
    static void copySlot(Table& table, std::uint64_t slot);

    std::atomic<Table*> table_;
    std::size_t limitWords_;
    // Chunks that blocks are taken from, then places of single entries.
    std::size_t blockChunks_;
    std::size_t ownPlaces_;
    std::unique_ptr<std::atomic<std::uint64_t*>[]> chunks_;
    std::size_t firstSlots_;
    // Which map a thread's block belongs to: a map cleared, or one made
    // later at the same address, is another map.
    std::atomic<std::uint64_t> id_;
    std::mutex growLock_;
    std::vector<std::unique_ptr<Table>> tables_;  // the last is the one in use; under growLock_
    // Written as blocks are taken and entries kept: on a cache line of
    // their own, away from what every lookup reads.
    alignas(64) std::atomic<std::size_t> blocksTaken_{0};
    std::atomic<std::size_t> placesTaken_{0};
    std::atomic<std::size_t> usedWords_{0};
    std::atomic<std::size_t> count_{0};
    std::atomic<bool> full_{false};
};

[[gnu::always_inline]] inline std::uint64_t ConcurrentMap::hashOf(std::string_view key, std::uint8_t kind) {
    // A word of eight bytes per step, each multiplied in: the words that
    // start every eight bytes, the last one ending where the key does (so
    // that it overlaps the one before), and the size and kind to tell apart
    // keys whose words agree. Shorter keys are read as one word made of
    // their bytes. The high half of the last product depends on every bit
    // of every word: it chooses the slot and tells entries apart.
    constexpr std::uint64_t factor = 0xDFACE47CB44342E1u;
    const char* p = key.data();
    const std::size_t size = key.size();
    std::uint64_t hash = (size ^ std::uint64_t(kind) << 48) * factor;
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) hash = (hash ^ words::load(p + i)) * factor;
        return (hash ^ words::load(p + size - 8)) * factor;
    }
    if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + size - 4, 4);
        return (hash ^ (first | std::uint64_t(last) << 32)) * factor;
    }
    if (size > 0)
        hash = (hash ^ (std::uint64_t(std::uint8_t(p[0])) | std::uint64_t(std::uint8_t(p[size / 2])) << 8 |
                        std::uint64_t(std::uint8_t(p[size - 1])) << 16)) *
               factor;
    return hash;
}

// Keys are mostly a few words: compared a word at a time in a loop, the
// last word ending where the key does; longer ones by the library.
[[gnu::always_inline]] inline bool ConcurrentMap::sameBytes(const char* a, const char* b, std::size_t size) {
    if (size > 64) return std::memcmp(a, b, size) == 0;
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8)
            if (words::load(a + i) != words::load(b + i)) return false;
        return words::load(a + size - 8) == words::load(b + size - 8);
    }
    return std::memcmp(a, b, size) == 0;
}

[[gnu::always_inline]] inline std::optional<std::string_view> ConcurrentMap::find(std::uint64_t hash, std::uint8_t kind,
                                                           std::string_view key) const {
    const Table& table = *table_.load(std::memory_order_acquire);
    const std::uint64_t tag = hash >> 32;
    std::size_t i = indexOf(hash) & table.mask;
    for (std::size_t probe = 0; probe <= maxProbe; ++probe, i = (i + 1) & table.mask) {
        const std::uint64_t slot = table.slots[i].load(std::memory_order_acquire);
        if (slot == 0) return std::nullopt;
        if (slot >> 32 != tag) continue;
        const std::uint64_t* entry = entryAt(slot);
        if (holds(entry, kind, key)) return valueOf(entry);
    }
    return std::nullopt;
}

}  // namespace tpfasm
