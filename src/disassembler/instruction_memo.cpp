#include "disassembler/instruction_memo.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/instance_id.h"

namespace tpfasm::disasm {

namespace {

// Slots of a memo that has grown once; the table doubles from there.
constexpr std::size_t firstSlotCount = 4096;
// Set in every stored hash, so that 0 marks an empty slot; above the bits
// that pick a slot.
constexpr std::uint32_t usedBit = 0x80000000u;

}  // namespace

std::uint32_t InstructionMemo::hashOf(const std::uint32_t* words, std::size_t count, std::uint32_t dialect) {
    constexpr std::uint64_t factor = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = (std::uint64_t(count) << 9 | (dialect & dialectMask)) * factor;
    // Two words to a step.
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) h = (h ^ (words[i] | std::uint64_t(words[i + 1]) << 32)) * factor;
    if (i < count) h = (h ^ words[i]) * factor;
    // The high half of the last product depends on every bit of every word.
    return std::uint32_t(h >> 32) | usedBit;
}

namespace {

// Instructions are a few words: compared two at a time in a loop, not by a call.
bool sameWords(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
    std::size_t k = 0;
    for (; k + 2 <= count; k += 2) {
        std::uint64_t x, y;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        if (x != y) return false;
    }
    return k == count || a[k] == b[k];
}

constexpr std::uint32_t header(std::size_t textLength, std::size_t count, std::uint32_t dialect) {
    return std::uint32_t(textLength) | std::uint32_t(count) << 16 | (dialect & dialectMask) << 23;
}

// What both memos share: an entry is a header word (text length, word
// count, dialect), the instruction's words and its text padded to
// 16 bytes.

bool keepable(std::size_t count, std::string_view text) {
    return count != 0 && count <= InstructionMemo::maxInstructionWords && text.size() <= 0xFFFF;
}

std::size_t entryWordsFor(std::size_t count, std::string_view text) {
    return 1 + count + ((text.size() + 15) & ~std::size_t(15)) / 4;
}

// Whether `entry` is that of these words under this naming, and its text.
bool entryHolds(const std::uint32_t* entry, const std::uint32_t* words, std::size_t count, std::uint32_t dialect,
                std::string_view& text) {
    if ((entry[0] & 0xFFFF0000u) != header(0, count, dialect) || !sameWords(entry + 1, words, count)) return false;
    text = std::string_view(reinterpret_cast<const char*>(entry + 1 + count), entry[0] & 0xFFFF);
    return true;
}

void writeEntry(std::uint32_t* entry, const std::uint32_t* words, std::size_t count, std::uint32_t dialect,
                std::string_view text) {
    entry[0] = header(text.size(), count, dialect);
    for (std::size_t k = 0; k < count; ++k) entry[1 + k] = words[k];
    // The padding is written too, so that a reader copying whole blocks
    // reads only what was written.
    char* to = reinterpret_cast<char*>(entry + 1 + count);
    if (!text.empty()) std::memset(to + ((text.size() + 15) & ~std::size_t(15)) - 16, 0, 16);
    std::size_t k = 0;
    for (; k + 8 <= text.size(); k += 8) std::memcpy(to + k, text.data() + k, 8);
    for (; k < text.size(); ++k) to[k] = text[k];
}

}  // namespace

bool InstructionMemo::find(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint32_t hash,
                           std::string_view& text) const {
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (std::size_t probe = 0; probe <= maxProbe; ++probe, i = (i + 1) & mask) {
        const Slot s = slots_[i];
        if (s.hash == 0) return false;
        if (s.hash == hash && entryHolds(arena_.get() + s.entryAt, words, count, dialect, text)) return true;
    }
    return false;
}

void InstructionMemo::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    arenaUsed_ = 0;
    entries_ = 0;
}

void InstructionMemo::grow() {
    std::vector<Slot> old(std::max(firstSlotCount, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.hash == 0) continue;
        std::size_t i = s.hash & mask;
        while (slots_[i].hash != 0) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void InstructionMemo::insert(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint32_t hash,
                             std::string_view text) {
    if (!keepable(count, text)) return;
    const std::size_t entryWords = entryWordsFor(count, text);
    if (entries_ + 1 > maxEntries || arenaUsed_ + entryWords > maxArenaWords) clear();
    if (!arena_) arena_ = std::make_unique_for_overwrite<std::uint32_t[]>(maxArenaWords);
    // At most half the slots are used, so a search always meets an empty one.
    if ((entries_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (std::size_t probe = 0; slots_[i].hash != 0; ++probe, i = (i + 1) & mask) {
        // A run of slots this long is not kept longer: words made to share
        // a hash cost each lookup a bounded search, never one through them all.
        if (probe == maxProbe) return;
    }
    slots_[i] = Slot{hash, std::uint32_t(arenaUsed_)};
    writeEntry(arena_.get() + arenaUsed_, words, count, dialect, text);
    arenaUsed_ += entryWords;
    ++entries_;
}

InstructionMemo& threadInstructionMemo() {
    static thread_local InstructionMemo memo;
    return memo;
}

namespace {

// The arena is handed to threads in blocks of this many words (16 KB); an
// entry that does not fit in what is left of a block starts the next one.
constexpr std::size_t blockWords = 4096;

std::uint64_t* zeroedSlots(std::size_t count) {
    void* slots = std::calloc(count, sizeof(std::uint64_t));
    if (!slots) throw std::bad_alloc();
    return static_cast<std::uint64_t*>(slots);
}

}  // namespace

void SharedInstructionMemo::FreeSlots::operator()(std::uint64_t* slots) const { std::free(slots); }

SharedInstructionMemo::SharedInstructionMemo()
    : slots_(zeroedSlots(slotCount)),
      arena_(std::make_unique_for_overwrite<std::uint32_t[]>(InstructionMemo::maxArenaWords)),
      id_(nextInstanceId()) {}

bool SharedInstructionMemo::room(std::size_t words, std::size_t& at) {
    struct Block {
        std::uint64_t memo = 0;
        std::size_t next = 0;
        std::size_t end = 0;
    };
    thread_local Block block;
    if (block.memo != id_) block = Block{id_};
    if (block.end - block.next >= words) {
        at = block.next;
        block.next += words;
        return true;
    }
    if (arenaUsed_.load(std::memory_order_relaxed) >= InstructionMemo::maxArenaWords) return false;
    // An entry longer than a block gets a place of its own; the thread's
    // block stays for the entries after it.
    const std::size_t take = std::max(words, blockWords);
    const std::size_t start = arenaUsed_.fetch_add(take, std::memory_order_relaxed);
    const std::size_t end = std::min(start + take, InstructionMemo::maxArenaWords);
    if (start >= end || end - start < words) return false;
    at = start;
    if (take == blockWords) block = Block{id_, start + words, end};
    return true;
}

SharedInstructionMemo::~SharedInstructionMemo() = default;

bool SharedInstructionMemo::find(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint32_t hash,
                                 std::string_view& text) const {
    std::size_t i = hash & (slotCount - 1);
    for (std::size_t probe = 0; probe <= InstructionMemo::maxProbe; ++probe, i = (i + 1) & (slotCount - 1)) {
        const std::uint64_t slot = this->slot(i).load(std::memory_order_acquire);
        if (slot == 0) return false;
        if (std::uint32_t(slot >> 32) == hash && entryHolds(arena_.get() + std::uint32_t(slot), words, count, dialect, text))
            return true;
    }
    return false;
}

void SharedInstructionMemo::insert(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint32_t hash,
                                   std::string_view text) {
    if (!keepable(count, text)) return;
    if (entries_.load(std::memory_order_relaxed) >= InstructionMemo::maxEntries) return;
    std::size_t at = 0;
    if (!room(entryWordsFor(count, text), at)) return;
    writeEntry(arena_.get() + at, words, count, dialect, text);
    // Published by the slot: a reader that sees it sees the entry whole.
    const std::uint64_t mine = std::uint64_t(hash) << 32 | at;
    std::string_view kept;
    std::size_t i = hash & (slotCount - 1);
    for (std::size_t probe = 0; probe <= InstructionMemo::maxProbe; ++probe, i = (i + 1) & (slotCount - 1)) {
        std::uint64_t slot = this->slot(i).load(std::memory_order_acquire);
        if (slot == 0) {
            if (this->slot(i).compare_exchange_strong(slot, mine, std::memory_order_acq_rel)) {
                entries_.fetch_add(1, std::memory_order_relaxed);
                return;
            }
        }
        // Taken meanwhile or before: by the same instruction, from another
        // thread that printed it too, or by another one.
        if (std::uint32_t(slot >> 32) == hash && entryHolds(arena_.get() + std::uint32_t(slot), words, count, dialect, kept))
            return;
    }
}

namespace {

std::atomic<SharedInstructionMemo*>& runMemo() {
    static std::atomic<SharedInstructionMemo*> memo{nullptr};
    return memo;
}

}  // namespace

void shareInstructionMemo() {
    if (runMemo().load(std::memory_order_acquire)) return;
    // Made once and kept while the process runs, as thread memos are kept
    // while their threads run.
    static SharedInstructionMemo memo;
    runMemo().store(&memo, std::memory_order_release);
}

SharedInstructionMemo* sharedInstructionMemo() { return runMemo().load(std::memory_order_acquire); }

}  // namespace tpfasm::disasm
