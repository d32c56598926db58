#include "assembler/encoding_cache.h"

#include "assembler/encode_line.h"
#include "assembler/instruction_tables.h"
#include "assembler/text_scan.h"

namespace tpfasm {

namespace {

std::string_view bytesOf(const TokenList& words) {
    return std::string_view(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

}  // namespace

// A text is kept without its leading blanks, which change none of its
// words (its pieces start after them), so that the check (which cuts them
// off) and the rebuild (which reads the indented bodies of blocks as they
// stand) share one entry. A whole line with ready-made words is one only
// exactly as it stands: indented, it takes the general rules, and so keeps
// its blanks here. Out of the way of the lines that start with no blank.
[[gnu::noinline]] std::string_view keyOfIndented(std::string_view line) {
    const std::string_view bare = withoutLeadingBlanks(line);
    return isFixedLine(bare) ? line : bare;
}

CachedWords EncodingCache::encodeNew(std::uint64_t hash, std::string_view line, TokenList& spare) {
    // Encoded outside any lock; a thread that kept the same text meanwhile
    // has kept the same words.
    spare = encodeLineView(line);
    if (const auto kept = map_.insert(hash, 0, line, bytesOf(spare))) return wordsOf(*kept);
    return spare;
}

CachedWords EncodingCache::encodeUnkept(std::string_view line, TokenList& spare) {
    spare = encodeLineView(line);
    return spare;
}

}  // namespace tpfasm
