// Encoded lines kept by their exact text. encodeLine reads nothing but the
// text it is given (no state survives a call), so a text met again gets the
// words it got before: a run that meets the same instruction in thousands
// of shaders encodes it once. The check and the rebuild each still encode
// their own text; only the work of encoding a text twice is saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/concurrent_map.h"
#include "base/types.h"

namespace tpfasm {

// Words that stay where they are while the cache that gave them lives (or,
// for a text it did not keep, until the spare list they are in changes).
using CachedWords = std::span<const std::uint32_t>;

// The cache of a run, which its threads share: each text is encoded once
// between them, and none waits for another (the map's ways). Past
// `byteLimit` bytes of texts and words new texts are encoded without
// being kept, until the owner clears it.
class EncodingCache {
public:
    static constexpr std::size_t defaultByteLimit = std::size_t(256) << 20;
    explicit EncodingCache(std::size_t byteLimit = defaultByteLimit) : map_(byteLimit) {}

    // The words of encodeLineView(line); those of a text not kept are put
    // in `spare`. A text met before costs its hash, a probe or two and one
    // comparison; the rest is out of that path's way.
    CachedWords encode(std::string_view line, TokenList& spare) {
        if (line.size() <= longestKeptText) [[likely]] {
            const std::uint64_t hash = ConcurrentMap::hashOf(line);
            if (const auto kept = map_.find(hash, 0, line)) [[likely]]
                return wordsOf(*kept);
            return encodeNew(hash, line, spare);
        }
        return encodeUnkept(line, spare);
    }

    std::size_t size() const { return map_.size(); }
    bool full() const { return map_.full(); }
    void clear() { map_.clear(); }

    // A text longer than this is encoded each time: it is no instruction
    // met in thousands of shaders, and it would crowd out many that are.
    static constexpr std::size_t longestKeptText = 1 << 16;

private:
    static CachedWords wordsOf(std::string_view value) {
        return CachedWords(reinterpret_cast<const std::uint32_t*>(value.data()), value.size() / 4);
    }
    CachedWords encodeNew(std::uint64_t hash, std::string_view line, TokenList& spare);
    friend CachedWords encodeLineCached(std::string_view line, EncodingCache* cache, TokenList& spare);
    static CachedWords encodeUnkept(std::string_view line, TokenList& spare);

    ConcurrentMap map_;
};

// encodeLineView through `cache` (none: the encoder itself), what the check
// and the rebuild use. The cache is asked for the text without its leading
// blanks, which give no word (a whole line of the fixed-line table is asked
// for as it stands: indented, it is no such line). Words of a text that is
// not kept are put in `spare`. Every way gives the encoder's words.
std::string_view keyOfIndented(std::string_view line);
inline CachedWords encodeLineCached(std::string_view line, EncodingCache* cache, TokenList& spare) {
    if (!line.empty() && line[0] == ' ') line = keyOfIndented(line);
    if (cache) return cache->encode(line, spare);
    return EncodingCache::encodeUnkept(line, spare);
}

}  // namespace tpfasm
