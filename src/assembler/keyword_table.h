// A keyword table: exact texts and the numbers they stand for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tpfasm {

struct KeywordValue {
    std::string_view text;
    std::uint32_t value;
};

// The value of the first row whose text equals `text` exactly.
constexpr std::optional<std::uint32_t> findKeyword(std::span<const KeywordValue> table, std::string_view text) {
    for (const KeywordValue& row : table) {
        if (row.text == text) return row.value;
    }
    return std::nullopt;
}

}  // namespace tpfasm
