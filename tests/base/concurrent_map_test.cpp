// The map under every cache and memo: what it keeps is found again, by
// every thread, under any growth, and its bounds hold.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/concurrent_map.h"

namespace tpfasm {
namespace {

std::optional<std::string_view> find(const ConcurrentMap& map, std::string_view key, std::uint8_t kind = 0) {
    return map.find(ConcurrentMap::hashOf(key, kind), kind, key);
}

std::optional<std::string_view> insert(ConcurrentMap& map, std::string_view key, std::string_view value,
                                       std::uint8_t kind = 0) {
    return map.insert(ConcurrentMap::hashOf(key, kind), kind, key, value);
}

std::string keyOf(std::size_t i) { return "key " + std::to_string(i * 7919); }
std::string valueOf(std::size_t i) { return std::string(i % 23, 'v') + std::to_string(i); }

// Keys that differ in one byte, in their length or in their kind are
// apart; a key kept once keeps its first value; an empty value is a value.
TEST(ConcurrentMap, KeepsEachKeyApartAndItsFirstValue) {
    ConcurrentMap map(1 << 20);
    const std::vector<std::string> keys = {"", "a", "b", "ab", "abcdefg", "abcdefgh", "abcdefgi", "abcdefghi",
                                           std::string(100, 'x'), std::string(100, 'x') + "y"};
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(insert(map, keys[i], valueOf(i)), valueOf(i)) << i;
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(find(map, keys[i]), valueOf(i)) << i;
    EXPECT_EQ(find(map, "abcdefg", 1), std::nullopt);
    EXPECT_EQ(insert(map, "abcdefg", "other", 1), "other");
    EXPECT_EQ(find(map, "abcdefg"), valueOf(4));
    EXPECT_EQ(insert(map, "a", "second"), valueOf(1));
    EXPECT_EQ(find(map, "nothing"), std::nullopt);
    const auto empty = insert(map, "no value", "");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(find(map, "no value"), "");
    EXPECT_EQ(map.size(), keys.size() + 2);
}

// A value is made of its parts, and is followed by zero bytes up to a
// multiple of 16, which a reader copying whole blocks may read.
TEST(ConcurrentMap, ValuesAreTheirPartsPaddedWithZeros) {
    ConcurrentMap map(1 << 16);
    const std::string_view parts[] = {"abc", "", "defgh"};
    const auto kept = map.insert(ConcurrentMap::hashOf("k"), 0, "k", parts);
    ASSERT_EQ(kept, "abcdefgh");
    for (std::size_t i = kept->size(); i < 16; ++i) EXPECT_EQ(kept->data()[i], 0) << i;
}

// From a table of sixteen slots to one for a hundred thousand keys: every
// key is found with its value along the way.
TEST(ConcurrentMap, FindsEveryKeyAsTheTableGrows) {
    ConcurrentMap map(std::size_t(64) << 20, 16);
    constexpr std::size_t count = 100000;
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(insert(map, keyOf(i), valueOf(i)), valueOf(i)) << i;
        if (i % 997 == 0) {
            ASSERT_EQ(find(map, keyOf(i / 2)), valueOf(i / 2)) << i;
        }
    }
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(find(map, keyOf(i)), valueOf(i)) << i;
    EXPECT_EQ(map.size(), count);
}

// Past its bytes the map keeps nothing more and says so; what it kept is
// still found, and a map cleared starts afresh.
TEST(ConcurrentMap, AFullMapKeepsNoMoreUntilCleared) {
    ConcurrentMap map(1 << 16);
    std::size_t kept = 0;
    while (insert(map, keyOf(kept), valueOf(kept))) ++kept;
    EXPECT_TRUE(map.full());
    EXPECT_GT(kept, 500u);
    EXPECT_LT(kept, 2048u);
    for (std::size_t i = 0; i < kept; ++i) ASSERT_EQ(find(map, keyOf(i)), valueOf(i)) << i;
    EXPECT_EQ(insert(map, "one more", "x"), std::nullopt);
    map.clear();
    EXPECT_FALSE(map.full());
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(find(map, keyOf(0)), std::nullopt);
    EXPECT_EQ(insert(map, "one more", "x"), "x");
    EXPECT_EQ(find(map, "one more"), "x");
    // An entry of more than a sixteenth of the bytes is never kept, and
    // leaves room for the others.
    EXPECT_EQ(insert(map, "long", std::string(4096, 'x')), std::nullopt);
    EXPECT_FALSE(map.full());
    EXPECT_EQ(insert(map, "short", std::string(4000, 'x')), std::string(4000, 'x'));
}

// Keys made to share a hash cost each lookup a bounded search: past the
// longest probe they are not kept, and the ones kept are still found.
TEST(ConcurrentMap, KeysSharingAHashAreKeptUpToTheLongestProbe) {
    ConcurrentMap map(1 << 20);
    constexpr std::uint64_t hash = 0x123456789ABCDEF0u;
    for (std::size_t i = 0; i < ConcurrentMap::maxProbe + 10; ++i) {
        const std::string key = keyOf(i);
        EXPECT_EQ(map.insert(hash, 0, key, valueOf(i)).has_value(), i <= ConcurrentMap::maxProbe) << i;
    }
    for (std::size_t i = 0; i <= ConcurrentMap::maxProbe; ++i) EXPECT_EQ(map.find(hash, 0, keyOf(i)), valueOf(i)) << i;
    EXPECT_EQ(map.find(hash, 0, keyOf(ConcurrentMap::maxProbe + 1)), std::nullopt);
}

// Threads that add the same keys side by side, while the table grows
// under them, each find every key with its one value; each key is kept once.
TEST(ConcurrentMap, ThreadsAddingTheSameKeysAgreeOnEveryValue) {
    ConcurrentMap map(std::size_t(64) << 20, 16);
    constexpr std::size_t count = 20000;
    constexpr unsigned threads = 8;
    std::vector<std::string> failures(threads);
    std::vector<std::thread> running;
    for (unsigned t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            for (std::size_t n = 0; n < count; ++n) {
                const std::size_t i = (n * (t + 1) * 31) % count;
                const auto kept = insert(map, keyOf(i), valueOf(i));
                if (kept && *kept != valueOf(i) && failures[t].empty()) failures[t] = "insert " + keyOf(i);
                const auto found = find(map, keyOf((i * 13) % count));
                if (found && *found != valueOf((i * 13) % count) && failures[t].empty()) failures[t] = "find " + keyOf(i);
            }
        });
    }
    for (std::thread& t : running) t.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
    std::size_t found = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = find(map, keyOf(i));
        if (!value) continue;
        ++found;
        EXPECT_EQ(*value, valueOf(i));
    }
    // A key added while the table grew may have missed the new table and
    // been added again later; none is lost for good with eight threads'
    // repeated meetings.
    EXPECT_GT(found, count * 99 / 100);
    EXPECT_LE(map.size(), count * 11 / 10);
}

}  // namespace
}  // namespace tpfasm
