#include "platform/wildcard.h"

#include <gtest/gtest.h>

#include <string>
#include "support/case_names.h"

namespace tpfasm::platform {
namespace {

struct WildcardCase {
    std::string pattern;
    std::string name;
    bool matches;
};

class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, Matches) {
    const WildcardCase& c = GetParam();
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

// Split so that no "??-" sequence reads as a trigraph.
const std::string cache = "????????????????" "-??.bin";

INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardTest,
    ::testing::Values(WildcardCase{cache, "0123456789abcdef-00.bin", true},
                      WildcardCase{cache, "0123456789ABCDEF-1F.BIN", true},
                      WildcardCase{cache, "0123456789abcdef-000.bin", false},
                      WildcardCase{cache, "0123456789abcde-00.bin", false},
                      WildcardCase{cache, "0123456789abcdef_00.bin", false},
                      WildcardCase{cache, "0123456789abcdef-00.txt", false},
                      WildcardCase{"*.bin", "a.bin", true}, WildcardCase{"*.bin", ".bin", true},
                      WildcardCase{"*.bin", "a.bin.txt", false},
                      WildcardCase{"*.bin", "a.b.bin", true}, WildcardCase{"*.bin", "bin", false},
                      WildcardCase{"*", "", true}, WildcardCase{"*", "anything", true},
                      WildcardCase{"?", "", false}, WildcardCase{"a*b*c", "aXbYbZc", true},
                      WildcardCase{"a*b*c", "aXbYcZ", false}, WildcardCase{"**x", "abx", true},
                      WildcardCase{"A?C", "abc", true}, WildcardCase{"", "", true},
                      WildcardCase{"", "a", false}),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(c.name); }));

}  // namespace
}  // namespace tpfasm::platform
