// Encoded lines kept by their exact text. encodeLine reads nothing but the
// text it is given (no state survives a call), so a text met again gets the
// words it got before: a run that meets the same instruction in thousands
// of shaders encodes it once. The check and the rebuild each still encode
// their own text; only the work of encoding a text twice is saved.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace tpfasm {

// Words that stay where they are until the next call on the cache that
// gave them.
using CachedWords = std::span<const std::uint32_t>;

class SharedEncodingCache;

class EncodingCache {
public:
    // Past `byteLimit` bytes of texts and words the cache starts again empty.
    static constexpr std::size_t defaultByteLimit = std::size_t(256) << 20;
    explicit EncodingCache(std::size_t byteLimit = defaultByteLimit) : byteLimit_(byteLimit) {}

    // The words of encodeLineView(line).
    CachedWords encode(std::string_view line);

    // The same, asking `shared` for a text this cache does not hold, so
    // that threads share the work of encoding and each looks its own texts
    // up without a lock.
    CachedWords encode(std::string_view line, SharedEncodingCache& shared);

    std::size_t size() const { return count_; }

private:
    // Every entry lies in one array of words, its text beside its words, so
    // that a lookup touches the slot table and one place of the array:
    // the text's length, the word count, the text (padded to whole words),
    // the words.
    // Eight bytes, so that the slot table of a whole run stays small enough
    // for the processor's caches: the high half of the text's hash (the low
    // half chose the slot), and where the entry starts in the array plus 1,
    // 0 for an empty slot.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t at = 0;
    };
    inline CachedWords encode(std::string_view line, SharedEncodingCache* shared);
    CachedWords encodeUnusual(std::string_view line, SharedEncodingCache* shared);
    const std::uint32_t* find(std::uint64_t hash, std::string_view line) const;
    static TokenList encodedWords(std::string_view line, SharedEncodingCache* shared);
    CachedWords add(std::uint64_t hash, std::string_view line, const TokenList& words);
    void clear();
    void grow();
    void place(std::uint64_t hash, Slot slot);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> entries_;
    std::size_t count_ = 0;
    std::size_t byteLimit_;
    TokenList uncached_;  // the words of a text too long to keep
};

// One cache for every thread of a run, so that threads that check and
// rebuild side by side encode each text once between them, and none waits
// for another: the slot table is read with atomic loads and a slot taken
// with one compare-and-swap, an entry is written whole (in a chunk of the
// thread's own) before a slot points at it and never moves or changes, and
// a table outgrown is kept until the cache goes, so a reader that still
// holds it finds what it found before. Past `byteLimit` bytes of entries
// (at least one chunk of them) new texts are encoded without being kept.
class SharedEncodingCache {
public:
    explicit SharedEncodingCache(std::size_t byteLimit = EncodingCache::defaultByteLimit);
    ~SharedEncodingCache();
    SharedEncodingCache(const SharedEncodingCache&) = delete;
    SharedEncodingCache& operator=(const SharedEncodingCache&) = delete;

    // The words of encodeLineView(line); those of a text that is not kept
    // stay until the next call on this thread, those of a kept one while
    // the cache lives.
    CachedWords encode(std::string_view line);

    std::size_t size() const;

private:
    struct Table;
    struct Store;
    const std::uint32_t* find(const Table& table, std::uint64_t hash, std::string_view line) const;
    const std::uint32_t* add(std::uint64_t hash, std::string_view line, const TokenList& words);
    void grow(const Table& table, bool wait);

    std::atomic<Table*> table_;
    std::unique_ptr<Store> store_;
};

// encodeLineView through the run's cache: what the check and the rebuild
// use. The cache is asked for the text without its leading blanks, which
// give no word (a whole line of the fixed-line table is asked for as it
// stands: indented, it is no such line). Each thread keeps a cache of its
// own, which needs no lock; once a run says it checks on several threads,
// a text new to a thread is asked of one cache they share. Every way gives
// the encoder's words.
CachedWords encodeLineCached(std::string_view line);
void shareEncodingCache();

}  // namespace tpfasm
