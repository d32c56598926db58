#include <gtest/gtest.h>

#include <string>

#include "assembler/encode_operand.h"

namespace tpfasm {
namespace {

// The operand-to-words cases are text fixtures (lines/operands.s), read
// and checked both ways by line_fixtures_test.cpp.

TEST(ApplyComponentSelection, SetsModeAndComponents) {
    std::uint32_t token = 0x00100002;
    // One letter in a source selects a single component: w is number 3, so 0x30 joins the 0x0A of
    // select mode.
    applyComponentSelection("w", token, false);
    EXPECT_EQ(token, 0x0010003Au);
    token = 0x00100002;
    // Without components a source loses even the 2 in its low bits, while the destination in the
    // next case keeps it.
    applyComponentSelection("", token, false);
    EXPECT_EQ(token, 0x00100000u);
    token = 0x00100002;
    applyComponentSelection("", token, true);
    EXPECT_EQ(token, 0x00100002u);
    token = 0x00100002;
    // Four letters pack two bits each from the lowest up: w 3, z 2, y 1 and x 0 give 3 + 8 + 16 +
    // 0 = 0x1B, which stands above the mode digit 6 as 0x1B6.
    applyComponentSelection("wzyx", token, false);
    EXPECT_EQ(token, 0x001001B6u);
}

}  // namespace
}  // namespace tpfasm
