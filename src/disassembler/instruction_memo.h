// The texts of instructions already printed, by their tokens. The line of
// an ordinary instruction or declaration depends on nothing but its own
// words and on the program's dialect (whether it names ranged registers,
// how its release rounds ties: printDialect), and a game's shaders repeat
// the same instructions over and over: a listing looks each one up here
// before it decodes and prints it.
//
// A memo belongs to whoever hands it to the printer (a run, shared by its
// threads, each instruction printed once between them and kept once); it
// is bounded in memory, and keeps no more once full until its owner
// clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/concurrent_map.h"

namespace tpfasm::disasm {

// The few bits besides its words that an instruction's text depends on.
constexpr std::uint32_t dialectRanged = 1;
constexpr std::uint32_t dialectTiesToEven = 2;
constexpr std::uint32_t dialectMask = 0xFF;

class InstructionMemo {
public:
    // What the memo may hold.
    static constexpr std::size_t defaultByteLimit = std::size_t(16) << 20;
    // Longer instructions are not kept (their length field has 7 bits).
    static constexpr std::size_t maxInstructionWords = 127;

    explicit InstructionMemo(std::size_t byteLimit = defaultByteLimit) : map_(byteLimit) {}

    static std::uint64_t hashOf(const std::uint32_t* words, std::size_t count, std::uint32_t dialect) {
        return ConcurrentMap::hashOf(keyOf(words, count), std::uint8_t(dialect & dialectMask));
    }

    // The text kept for the `count` words of one instruction, or false.
    // The memory after the text may be read up to its length rounded up
    // to a multiple of 16 (TextOut::appendBlocks).
    bool find(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint64_t hash,
              std::string_view& text) const {
        const auto kept = map_.find(hash, std::uint8_t(dialect & dialectMask), keyOf(words, count));
        if (kept) text = *kept;
        return kept.has_value();
    }

    // Keeps `text` for those words (unless kept already).
    void insert(const std::uint32_t* words, std::size_t count, std::uint32_t dialect, std::uint64_t hash,
                std::string_view text) {
        if (count == 0 || count > maxInstructionWords) return;
        map_.insert(hash, std::uint8_t(dialect & dialectMask), keyOf(words, count), text);
    }

    // Asks the processor for the slot that a lookup of `hash` reads first,
    // so that it is at hand when the lookup comes: a listing asks for the
    // next instruction's while it prints this one.
    void prefetch(std::uint64_t hash) const { map_.prefetch(hash); }

    std::size_t size() const { return map_.size(); }
    bool full() const { return map_.full(); }
    void clear() { map_.clear(); }

private:
    static std::string_view keyOf(const std::uint32_t* words, std::size_t count) {
        return std::string_view(reinterpret_cast<const char*>(words), count * 4);
    }

    ConcurrentMap map_;
};

}  // namespace tpfasm::disasm
