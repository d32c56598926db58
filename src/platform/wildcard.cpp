#include "platform/wildcard.h"

#include <cstddef>

namespace tpfasm::platform {

namespace {

char foldCase(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    // Without a '*' every character stands for one of the name's: the
    // lengths agree and each place matches. The places are tried from the
    // end, where names that differ only in their extension part.
    if (pattern.find('*') == std::string_view::npos) {
        if (pattern.size() != name.size()) return false;
        for (std::size_t i = pattern.size(); i-- > 0;)
            if (pattern[i] != '?' && foldCase(pattern[i]) != foldCase(name[i])) return false;
        return true;
    }
    // Greedy matching with one back-tracking point: the last '*' seen. On a
    // mismatch the star takes one more character and matching resumes, so
    // the walk is linear in practice and never recursive.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || foldCase(pattern[p]) == foldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace tpfasm::platform
