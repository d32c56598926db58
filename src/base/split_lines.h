// Splitting a byte range into text lines, the way every reader of game
// lists, assembly texts and disassembly texts sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

// The line of `data` from `start` up to `end` (its line feed or the end of
// the text) without one trailing carriage return and all trailing blanks.
inline std::string_view trimmedLine(const char* data, std::size_t start, std::size_t end) {
    if (end > start && data[end - 1] == '\r') --end;
    while (end > start && data[end - 1] == ' ') --end;
    return std::string_view(data + start, end - start);
}

// The lines of a byte range as views into it, one after the other, without
// a copy. Lines end at line feeds; a line that starts with a zero byte ends
// the text; each line then loses one trailing carriage return and all
// trailing blanks. A range of zero bytes gives no line.
class LineViews {
public:
    LineViews(const std::uint8_t* data, std::size_t length)
        : data_(reinterpret_cast<const char*>(data)), length_(length) {}
    explicit LineViews(std::string_view text) : data_(text.data()), length_(text.size()) {}

    // The next line into `line`; false (and `line` untouched) past the last.
    bool next(std::string_view& line) {
        if (start_ >= length_ || data_[start_] == 0) return false;
        const void* found = std::memchr(data_ + start_, '\n', length_ - start_);
        const std::size_t end = found ? std::size_t(static_cast<const char*>(found) - data_) : length_;
        line = trimmedLine(data_, start_, end);
        start_ = end + 1;
        return true;
    }

private:
    const char* data_;
    std::size_t length_;
    std::size_t start_ = 0;
};

// The same lines, each copied into a string of its own.
LineList splitLines(const std::uint8_t* data, std::size_t length);

inline LineList splitLines(std::string_view text) {
    return splitLines(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace tpfasm
