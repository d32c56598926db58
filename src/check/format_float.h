// Literal text for a 32-bit value that reads back to the same bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/concurrent_map.h"

namespace tpfasm {

struct FileContext;

// What formatting gives each word, kept because a run repairs the same
// values in thousands of lines: the texts depend on the word alone. One
// for a run, shared by its threads.
class FloatLiteralMemo {
public:
    // A run meets far fewer distinct values than this holds.
    static constexpr std::size_t defaultByteLimit = std::size_t(16) << 20;
    explicit FloatLiteralMemo(std::size_t byteLimit = defaultByteLimit) : map_(byteLimit) {}

    std::size_t size() const { return map_.size(); }
    bool full() const { return map_.full(); }
    void clear() { map_.clear(); }

private:
    friend std::string_view formatFloatLiteral(std::uint32_t word, FileContext& context);
    ConcurrentMap map_;
};

// The text for `word`, through the context's memo; a text that does not
// read back to the word is recorded as a misfit, every time (in the
// context's records). The text stays while the memo lives, or until the
// context's spare literal changes.
std::string_view formatFloatLiteral(std::uint32_t word, FileContext& context);

// The same without a memo, a misfit recorded in the process-wide file.
std::string formatFloatLiteral(std::uint32_t word);

}  // namespace tpfasm
