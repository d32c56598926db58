// splitLines on arbitrary bytes, with the properties every caller relies on.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/split_lines.h"
#include "fuzz_support.h"

using tpfasm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copy to a buffer of exactly `size` bytes so that ASan sees any read
    // past the end (libFuzzer's own buffer is exact too, but may be empty).
    std::vector<std::uint8_t> bytes(data, data + size);
    tpfasm::LineList lines = tpfasm::splitLines(bytes.data(), bytes.size());

    std::size_t feeds = std::size_t(std::count(bytes.begin(), bytes.end(), '\n'));
    require(lines.size() <= feeds + 1, "more lines than line feeds + 1");
    if (bytes.empty() || bytes[0] == 0) require(lines.empty(), "lines from an empty text");
    std::size_t consumed = 0;
    for (const std::string& line : lines) {
        require(line.find('\n') == std::string::npos, "a line holds a line feed");
        require(line.empty() || line.back() != ' ', "a line ends in a blank");
        require(line.empty() || line.front() != '\0', "a line starts with a zero byte");
        // Each line is its source bytes up to the next line feed, less at
        // most one carriage return and the blanks before it.
        std::size_t end = consumed;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        require(line.size() <= end - consumed, "a line longer than its source");
        require(std::memcmp(line.data(), bytes.data() + consumed, line.size()) == 0,
                "a line differs from its source bytes");
        for (std::size_t k = consumed + line.size(); k < end; ++k) {
            bool trailingCr = k + 1 == end && bytes[k] == '\r';
            require(bytes[k] == ' ' || trailingCr, "a line lost other bytes than blanks and one CR");
        }
        consumed = end + 1;
    }
    return 0;
}
