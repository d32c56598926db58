#include "base/split_lines.h"

#include <cstring>

namespace tpfasm {

LineList splitLines(const std::uint8_t* data, std::size_t length) {
    LineList lines;
    std::size_t start = 0;
    while (start < length) {
        if (data[start] == 0) break;  // a zero byte at a line start ends the text
        const void* found = std::memchr(data + start, '\n', length - start);
        std::size_t end = found ? std::size_t(static_cast<const std::uint8_t*>(found) - data) : length;
        lines.emplace_back(reinterpret_cast<const char*>(data + start), end - start);
        start = end + 1;
    }
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    return lines;
}

}  // namespace tpfasm
