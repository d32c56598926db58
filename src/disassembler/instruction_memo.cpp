#include "disassembler/instruction_memo.h"

#include <algorithm>
#include <cstring>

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
        if (s.hash != hash || s.wordCount != count || s.ranged != std::uint8_t(ranged)) continue;
        // Instructions are a few words: a loop, not a call.
        const std::uint32_t* kept = words_.get() + s.wordsAt;
        std::size_t k = 0;
        while (k < count && kept[k] == words[k]) ++k;
        if (k == count) {
            text = std::string_view(texts_.get() + s.textAt, s.textLength);
            return true;
        }
    }
}

void InstructionMemo::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    wordsUsed_ = textUsed_ = 0;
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
    const std::size_t rounded = (text.size() + 15) & ~std::size_t(15);
    if (entries_ + 1 > maxEntries || wordsUsed_ + count > maxWords || textUsed_ + rounded > maxTextBytes) clear();
    if (!words_) {
        words_ = std::make_unique_for_overwrite<std::uint32_t[]>(maxWords);
        texts_ = std::make_unique_for_overwrite<char[]>(maxTextBytes);
    }
    // At most half the slots are used, so a search always meets an empty one.
    if ((entries_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    Slot& s = slots_[i];
    s.hash = hash;
    s.wordsAt = std::uint32_t(wordsUsed_);
    s.textAt = std::uint32_t(textUsed_);
    s.textLength = std::uint16_t(text.size());
    s.wordCount = std::uint8_t(count);
    s.ranged = std::uint8_t(ranged);
    std::uint32_t* toWords = words_.get() + wordsUsed_;
    for (std::size_t k = 0; k < count; ++k) toWords[k] = words[k];
    wordsUsed_ += count;
    // Kept in whole blocks of 16, so that a reader may copy them whole.
    char* toText = texts_.get() + textUsed_;
    std::size_t k = 0;
    for (; k + 8 <= text.size(); k += 8) std::memcpy(toText + k, text.data() + k, 8);
    for (; k < text.size(); ++k) toText[k] = text[k];
    textUsed_ += rounded;
    ++entries_;
}

InstructionMemo& threadInstructionMemo() {
    static thread_local InstructionMemo memo;
    return memo;
}

}  // namespace tpfasm::disasm
