// The texts of instructions already printed, by their tokens. The line of
// an ordinary instruction or declaration depends on nothing but its own
// words and on the program's dialect (whether it names ranged registers,
// how its release rounds ties: printDialect), and a game's
// shaders repeat the same instructions over and over: a listing looks each
// one up here before it decodes and prints it.
//
// A memo belongs to one thread (threadInstructionMemo), is bounded in
// memory, and starts afresh when full. Threads that disassemble side by
// side share one SharedInstructionMemo instead, so that each instruction
// is printed once between them and kept once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tpfasm::disasm {

// The few bits besides its words that an instruction's text depends on.
constexpr std::uint32_t dialectRanged = 1;
constexpr std::uint32_t dialectTiesToEven = 2;
constexpr std::uint32_t dialectMask = 0x1FF;

class InstructionMemo {
public:
    // What the memo may hold before it starts afresh.
    static constexpr std::size_t maxEntries = std::size_t(1) << 17;
    static constexpr std::size_t maxArenaWords = std::size_t(3) << 20;
    // Longer instructions are not kept (their length field has 7 bits).
    static constexpr std::size_t maxInstructionWords = 127;
    // Slots a lookup reads past the first one before it gives up; an
    // entry that would lie further is not kept.
    static constexpr std::size_t maxProbe = 32;

    static std::uint32_t hashOf(const std::uint32_t* words, std::size_t count, std::uint32_t dialect);

    // The text kept for the `count` words of one instruction, or false.
    // The memory after the text may be read up to its length rounded up
    // to a multiple of 16 (TextOut::appendBlocks).
    bool find(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint32_t hash,
              std::string_view& text) const;

    // Keeps `text` for those words (not already kept).
    void insert(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint32_t hash,
                std::string_view text);

    // Asks the processor for the slot that a lookup of `hash` reads first,
    // so that it is at hand when the lookup comes: a listing asks for the
    // next instruction's while it prints this one.
    void prefetch(std::uint32_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }

    std::size_t size() const { return entries_; }
    void clear();

private:
    struct Slot {
        std::uint32_t hash = 0;     // 0: empty
        std::uint32_t entryAt = 0;  // in the arena
    };
    void grow();

    std::vector<Slot> slots_;
    // The entries one after another, each a header word (text length,
    // word count, register naming), the instruction's words and its text
    // padded to 16 bytes: a lookup that finds its slot reads one place.
    // Allocated at its largest size at the first entry and touched only as
    // far as it is used.
    std::unique_ptr<std::uint32_t[]> arena_;
    std::size_t arenaUsed_ = 0;
    std::size_t entries_ = 0;
};

// The memo of a run's threads: the same texts, found and kept by any
// thread at once without a lock. A slot is taken by one compare-and-swap
// once its entry is written whole, and an entry never moves or changes.
// Of the same bounds as InstructionMemo; once full it keeps no more.
class SharedInstructionMemo {
public:
    SharedInstructionMemo();
    ~SharedInstructionMemo();
    SharedInstructionMemo(const SharedInstructionMemo&) = delete;
    SharedInstructionMemo& operator=(const SharedInstructionMemo&) = delete;

    // As InstructionMemo's; the text stays while the memo lives.
    bool find(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint32_t hash,
              std::string_view& text) const;
    void insert(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint32_t hash,
                std::string_view text);
    void prefetch(std::uint32_t hash) const { __builtin_prefetch(&slots_[hash & (slotCount - 1)]); }

    std::size_t size() const { return entries_.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t slotCount = InstructionMemo::maxEntries * 2;
    struct FreeSlots {
        void operator()(std::uint64_t* slots) const;
    };
    // The hash above where its entry starts in the arena; 0: empty. Read
    // and written as atomics (slot()). The system hands the table out
    // zeroed, a page at a time as threads first touch it, so that making
    // the memo costs nothing up front.
    std::unique_ptr<std::uint64_t[], FreeSlots> slots_;
    std::atomic_ref<std::uint64_t> slot(std::size_t i) const { return std::atomic_ref<std::uint64_t>(slots_[i]); }
    // The entries. Each thread writes into a block of its own, taken whole,
    // so that no two threads write into one cache line and no reader
    // meets a line that another thread is still filling.
    std::unique_ptr<std::uint32_t[]> arena_;
    // Which memo a thread's block belongs to (a memo made later at the
    // same address is another memo).
    const std::uint64_t id_;
    // Written as blocks are taken and entries kept: on a cache line of
    // their own, away from the pointers that every lookup reads.
    alignas(64) std::atomic<std::size_t> arenaUsed_{0};
    std::atomic<std::size_t> entries_{0};

    // Where this thread may write an entry of `words`, or false once the
    // arena is used up.
    bool room(std::size_t words, std::size_t& at);
};

// This thread's memo.
InstructionMemo& threadInstructionMemo();

// Once called, programs printed without a memo of their own (the first
// form of appendProgram) share one memo among all threads.
void shareInstructionMemo();
// The memo that form uses on this thread: the shared one once sharing,
// else nullptr (and the thread's own serves).
SharedInstructionMemo* sharedInstructionMemo();

}  // namespace tpfasm::disasm
