// Readable names for the cases of a parameterised test. A case is named by
// its place in the table and a label of its own (its text, its value), with
// every run of characters a test name cannot hold turned into one '_' (line
// ends, tabs and NUL spelled out), so
// `Fixtures/LineFixture.TextGivesTheWordsAndTheWordsComeBack/74_instructions_emit`
// says which line failed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace tpfasm::testing {

inline std::string readableCaseName(std::size_t index, std::string_view label) {
    constexpr std::size_t kMost = 48;
    std::string name = std::to_string(index);
    bool gap = true;
    for (const char c : label) {
        if (name.size() >= kMost) break;
        const char* spelled = c == '\n' ? "LF" : c == '\r' ? "CR" : c == '\t' ? "TAB" : c == '\0' ? "NUL" : nullptr;
        if (spelled) {
            (name += '_') += spelled;
            gap = true;
            continue;
        }
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain) {
            if (gap) name += '_';
            name += c;
        }
        gap = !plain;
    }
    if (name.size() == std::to_string(index).size()) {
        // Nothing but punctuation, or nothing at all: spelled byte by byte.
        static constexpr char kHex[] = "0123456789ABCDEF";
        name += label.empty() ? "_empty" : "_x";
        for (const char c : label.substr(0, 8)) {
            name += kHex[(static_cast<unsigned char>(c) >> 4) & 15];
            name += kHex[static_cast<unsigned char>(c) & 15];
        }
    }
    return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P from a case's label.
template <class Label>
auto namedBy(Label label) {
    return [label](const auto& info) { return readableCaseName(info.index, label(info.param)); };
}

}  // namespace tpfasm::testing
