/*
 * Exercises the replaceable function behind disassemble(): a call hands its bytes and flags to
 * whatever setDisassembler() last installed, and the caller's text changes only on success. The
 * installed function outlives a single test, so each test counts on the previous one having put
 * the default back.
 */
#include "platform/shader_disassembler.h"

#include <gtest/gtest.h>

#include <string>

namespace tpfasm::platform {
namespace {

// Puts a fake in place for one test and restores the default afterwards.
class FakeDisassembler : public ::testing::Test {
protected:
    void TearDown() override { setDisassembler({}); }
};

TEST_F(FakeDisassembler, ReceivesTheBytesAndFlagsAndGivesItsText) {
    std::uint32_t seenFlags = 0;
    std::size_t seenSize = 0;
    // The captured locals die with the test body; TearDown drops this function before anything can
    // call it again.
    setDisassembler([&](const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                        std::string& text) {
        seenFlags = flags;
        seenSize = size;
        text.assign(reinterpret_cast<const char*>(data), size);
        return std::int32_t(0);
    });
    const std::uint8_t bytes[] = {'a', 'b', 'c'};
    std::string text = "old";
    EXPECT_EQ(disassemble(bytes, 3, 2, text), 0);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(seenFlags, 2u);
    EXPECT_EQ(seenSize, 3u);
}

TEST_F(FakeDisassembler, AFailureLeavesTheTextAsItWas) {
    setDisassembler([](const std::uint8_t*, std::size_t, std::uint32_t, std::string& text) {
        // Writes before failing, so the check below catches a disassemble() that lets partial
        // output through.
        text = "half";
        // As a signed 32-bit value this is -2147467259; failure is any status below zero.
        return std::int32_t(0x80004005u);
    });
    std::string text = "kept";
    EXPECT_LT(disassemble(nullptr, 0, 2, text), 0);
    EXPECT_EQ(text, "kept");
}

TEST_F(FakeDisassembler, SettingReturnsThePreviousOneAndEmptyRestoresTheDefault) {
    const auto first = [](const std::uint8_t*, std::size_t, std::uint32_t, std::string& text) {
        text = "first";
        return std::int32_t(0);
    };
    // With the default in place, the function returned is empty.
    EXPECT_FALSE(setDisassembler(first));
    const DisassembleFunction previous = setDisassembler({});
    ASSERT_TRUE(previous);
    std::string text;
    previous(nullptr, 0, 0, text);
    EXPECT_EQ(text, "first");

    // The default on an empty input: a failure status, the text untouched.
    std::string untouched = "kept";
    EXPECT_LT(disassemble(nullptr, 0, 2, untouched), 0);
    EXPECT_EQ(untouched, "kept");
}

}  // namespace
}  // namespace tpfasm::platform
