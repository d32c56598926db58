// The listing is written straight into one std::string through this small
// writer: the string is grown ahead in large steps and written through a
// pointer, so that appending a character costs a compare and a store.
// `finish` (or the destructor) trims the string to what was written.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tpfasm::disasm {

// Copies `n` characters to `to` and returns the end. Most pieces are a few
// characters: two overlapping word copies (which read and write only the
// piece's own bytes) beat a call.
inline char* copyText(char* to, const char* text, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(to, text, 8);
        std::memcpy(to + n - 8, text + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, text, 4);
        std::memcpy(to + n - 4, text + n - 4, 4);
    } else if (n != 0 && n < 4) {
        to[0] = text[0];
        to[n / 2] = text[n / 2];
        to[n - 1] = text[n - 1];
    } else if (n != 0) {
        std::memcpy(to, text, n);
    }
    return to + n;
}
inline char* copyText(char* to, std::string_view text) { return copyText(to, text.data(), text.size()); }

// Blanks up to `width` after `used` characters, at `to`, which has room
// for 32 more characters past them; returns the end.
inline char* padBlanks(char* to, std::size_t used, std::size_t width) {
    static constexpr char blanks[33] = "                                ";
    if (used >= width) return to;
    const std::size_t n = width - used;
    if (n > 32) {
        std::memset(to, ' ', n);
    } else {
        std::memcpy(to, blanks, 32);
    }
    return to + n;
}

class TextOut {
public:
    explicit TextOut(std::string& target) : target_(target), length_(target.size()) {
        grow(256);
    }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;
    ~TextOut() { finish(); }

    void push_back(char c) {
        if (length_ == capacity_) grow(1);
        data_[length_++] = c;
    }
    void append(const char* text, std::size_t n) {
        if (capacity_ - length_ < n) grow(n);
        copyText(data_ + length_, text, n);
        length_ += n;
    }
    // Room for up to `maxChars` characters, written by the caller through
    // the pointer and closed by endWrite with the end it reached. Short
    // pieces composed this way cost no call and no intermediate copy.
    char* beginWrite(std::size_t maxChars) {
        if (capacity_ - length_ < maxChars) grow(maxChars);
        return data_ + length_;
    }
    void endWrite(const char* end) { length_ = std::size_t(end - data_); }
    // `n` characters from `text`, which may be read up to `n` rounded up
    // to a multiple of 16: copied in blocks of 16, without a call.
    void appendBlocks(const char* text, std::size_t n) {
        const std::size_t rounded = (n + 15) & ~std::size_t(15);
        if (capacity_ - length_ < rounded) grow(rounded);
        char* to = data_ + length_;
        for (std::size_t i = 0; i < rounded; i += 16) std::memcpy(to + i, text + i, 16);
        length_ += n;
    }
    // A string_view lets the compiler count the characters of a literal.
    void append(std::string_view text) { append(text.data(), text.size()); }
    void append(std::size_t n, char c) {
        if (capacity_ - length_ < n) grow(n);
        std::memset(data_ + length_, c, n);
        length_ += n;
    }
    // `n` blanks: indentation and table padding are short, and are copied
    // as one block of 32 rather than set by a call.
    void appendBlanks(std::size_t n) {
        const std::size_t room = n > 32 ? n : 32;
        if (capacity_ - length_ < room) grow(room);
        length_ = std::size_t(padBlanks(data_ + length_, 0, n) - data_);
    }
    std::size_t size() const { return length_; }
    // What was written after `mark` (a mark taken with size()); valid
    // until the next write.
    std::string_view since(std::size_t mark) const { return {data_ + mark, length_ - mark}; }
    // Drops what was written after `length` (a mark taken with size()).
    void resize(std::size_t length) {
        if (length < length_) length_ = length;
    }
    void finish() { target_.resize(length_); capacity_ = length_; }

private:
    void grow(std::size_t needed) {
        std::size_t want = target_.size() * 2;
        if (want < length_ + needed + 256) want = length_ + needed + 256;
        target_.resize(want);
        data_ = target_.data();
        capacity_ = want;
    }

    std::string& target_;
    char* data_ = nullptr;
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tpfasm::disasm
