#include "disassembler/instruction_memo.h"

#include <algorithm>

namespace tpfasm::disasm {

namespace {

// Slots of a memo that has grown once; the table doubles from there.
constexpr std::size_t firstSlotCount = 4096;
// Set in every stored hash, so that 0 marks an empty slot; above the bits
// that pick a slot.
constexpr std::uint32_t usedBit = 0x80000000u;

}  // namespace

std::uint32_t InstructionMemo::hashOf(const std::uint32_t* words, std::size_t count, bool ranged) {
    constexpr std::uint64_t factor = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = (std::uint64_t(count) << 1 | (ranged ? 1 : 0)) * factor;
    for (std::size_t i = 0; i < count; ++i) h = (h ^ words[i]) * factor;
    // The high half of the last product depends on every bit of every word.
    return std::uint32_t(h >> 32) | usedBit;
}

bool InstructionMemo::find(const std::uint32_t* words, std::size_t count, bool ranged, std::uint32_t hash,
                           std::string_view& text) const {
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.hash == 0) return false;
        if (s.hash == hash && s.wordCount == count && s.ranged == std::uint8_t(ranged) &&
            std::equal(words, words + count, words_.data() + s.wordsAt)) {
            text = std::string_view(texts_.data() + s.textAt, s.textLength);
            return true;
        }
    }
}

void InstructionMemo::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    words_.clear();
    texts_.clear();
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

void InstructionMemo::insert(const std::uint32_t* words, std::size_t count, bool ranged, std::uint32_t hash,
                             std::string_view text) {
    if (count == 0 || count > maxInstructionWords || text.size() > 0xFFFF) return;
    if (entries_ + 1 > maxEntries || words_.size() + count > maxWords || texts_.size() + text.size() + 15 > maxTextBytes)
        clear();
    // At most half the slots are used, so a search always meets an empty one.
    if ((entries_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    Slot& s = slots_[i];
    s.hash = hash;
    s.wordsAt = std::uint32_t(words_.size());
    s.textAt = std::uint32_t(texts_.size());
    s.textLength = std::uint16_t(text.size());
    s.wordCount = std::uint8_t(count);
    s.ranged = std::uint8_t(ranged);
    words_.insert(words_.end(), words, words + count);
    texts_.append(text);
    texts_.append(((text.size() + 15) & ~std::size_t(15)) - text.size(), '\0');
    ++entries_;
}

InstructionMemo& threadInstructionMemo() {
    static thread_local InstructionMemo memo;
    return memo;
}

}  // namespace tpfasm::disasm
