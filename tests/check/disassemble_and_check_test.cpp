// A container to checked text, with a stand-in for the platform's
// disassembler.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "check/check_line.h"
#include "check/disassemble_and_check.h"
#include "container/make_container.h"
#include "format/fields.h"
#include "platform/shader_disassembler.h"

namespace tpfasm {
namespace {

using tpfasm::testing::wordsAsBytes;

// Chunks given as words.
ByteBuffer makeContainer(const std::vector<std::pair<const char*, TokenList>>& chunks) {
    std::vector<tpfasm::testing::TestChunk> list;
    for (const auto& [tag, words] : chunks) list.push_back({tag, wordsAsBytes(words)});
    return tpfasm::testing::makeContainer(list);
}

std::string text(const ByteBuffer& b) { return std::string(b.begin(), b.end()); }

// Puts a fake disassembler in place for one test and counts its calls.
class DisassembleAndCheck : public ::testing::Test {
protected:
    void SetUp() override {
        encodingLog().clear();
        previous_ = platform::setDisassembler(
            [this](const std::uint8_t* data, std::size_t size, std::uint32_t flags, std::string& out) {
                ++calls_;
                seenInput_.assign(data, data + size);
                seenFlags_ = flags;
                if (status_ < 0) return status_;
                out = text_;
                return status_;
            });
    }
    void TearDown() override {
        platform::setDisassembler(previous_);
        encodingLog().clear();
    }

    platform::DisassembleFunction previous_;
    std::string text_;
    std::int32_t status_ = 0;
    int calls_ = 0;
    ByteBuffer seenInput_;
    std::uint32_t seenFlags_ = 0;
    const ByteBuffer untouched_{'k', 'e', 'e', 'p'};
};

TEST_F(DisassembleAndCheck, NoChunksGivesOneWithoutDisassembling) {
    ByteBuffer out = untouched_;
    EXPECT_EQ(disassembleAndCheck(makeContainer({}), out), 1);
    EXPECT_EQ(out, untouched_);
    EXPECT_EQ(calls_, 0);
}

TEST_F(DisassembleAndCheck, BufferShorterThanAHeader) {
    for (std::size_t size : {0u, 1u, 28u, 31u}) {
        ByteBuffer out = untouched_;
        EXPECT_EQ(disassembleAndCheck(ByteBuffer(size, 0), out), disassembleStatusUnreadable) << size;
        EXPECT_EQ(out, untouched_);
    }
    EXPECT_EQ(calls_, 0);
}

TEST_F(DisassembleAndCheck, PlatformFailureLeavesOutputAndLog) {
    status_ = -2147467259;
    text_ = "ps_4_0\n";
    ByteBuffer out = untouched_;
    EXPECT_EQ(disassembleAndCheck(makeContainer({{"SHDR", {0x40, 2}}}), out), -2147467259);
    EXPECT_EQ(out, untouched_);
    EXPECT_TRUE(encodingLog().empty());
}

TEST_F(DisassembleAndCheck, PassesTheWholeContainerWithItsFlags) {
    const ByteBuffer container = makeContainer({{"SHEX", {0x50, 2}}});
    ByteBuffer out;
    text_ = "//\n";
    EXPECT_EQ(disassembleAndCheck(container, out), 0);
    EXPECT_EQ(seenInput_, container);
    EXPECT_EQ(seenFlags_, 2u);
}

// Line ends become line feeds and every line loses its trailing blanks,
// whether it was checked or not.
TEST_F(DisassembleAndCheck, CleansLinesAndEndsEveryOneWithALineFeed) {
    text_ = "//\r\n// Generated   \r\n\r\n    ps_2_0  \r\nps_5_0 \r\nret \r\n// Approximately 1 instruction slots used";
    ByteBuffer out = untouched_;
    EXPECT_EQ(disassembleAndCheck(makeContainer({{"SHEX", {0x50, 3, 0x0100003E}}}), out), 0);
    EXPECT_EQ(text(out), "//\n// Generated\n\n    ps_2_0\nps_5_0\nret\n// Approximately 1 instruction slots used\n");
}

TEST_F(DisassembleAndCheck, EmptyTextGivesEmptyOutput) {
    ByteBuffer out = untouched_;
    EXPECT_EQ(disassembleAndCheck(makeContainer({{"SHEX", {0x50, 2}}}), out), 0);
    EXPECT_TRUE(out.empty());
}

// Without a shader chunk that lies inside the buffer there is nothing to
// check against: the text comes as printed, nothing is logged.
TEST_F(DisassembleAndCheck, WithoutShaderChunkTextIsNotChecked) {
    text_ = "ps_4_0\nfrobnicate r0\n";
    ByteBuffer container = makeContainer({{"STAT", {1, 2}}, {"SHEX", {0x40, 2}}});
    format::writeLe32(container.data() + container.size() - 8 - 4, 0x1000);  // SHEX size past the end
    ByteBuffer out;
    EXPECT_EQ(disassembleAndCheck(container, out), 0);
    EXPECT_EQ(text(out), text_);
    EXPECT_TRUE(encodingLog().empty());
    EXPECT_EQ(disassembleAndCheck(makeContainer({{"STAT", {1}}}), out), 0);
    EXPECT_EQ(text(out), text_);
    EXPECT_TRUE(encodingLog().empty());
}

// A line the assembler does not know is recorded with the tokens the walk
// cut for it.
TEST_F(DisassembleAndCheck, UnknownLineIsRecordedWithItsTokens) {
    text_ = "ps_4_0\n  frobnicate r0\nret\n";
    ByteBuffer out;
    EXPECT_EQ(disassembleAndCheck(makeContainer({{"SHDR", {0x40, 5, 0x02000999, 7, 0x0100003E}}}), out), 0);
    EXPECT_EQ(text(out), text_);
    ASSERT_EQ(encodingLog().count("!missing frobnicate r0"), 1u);
    EXPECT_EQ(encodingLog().at("!missing frobnicate r0"), (TokenList{0x02000999, 7}));
}

}  // namespace
}  // namespace tpfasm
