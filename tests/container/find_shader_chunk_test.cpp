#include "container/find_shader_chunk.h"

#include <gtest/gtest.h>

#include "container/make_container.h"

namespace tpfasm {
namespace {

using testing::makeContainer;

struct LookupCase {
    const char* name;
    std::vector<std::string> tags;
    std::uint32_t expected;
};

class ShaderChunkLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ShaderChunkLookup, FindsTheLastShaderChunkInTableOrder) {
    std::vector<testing::TestChunk> chunks;
    for (const auto& tag : GetParam().tags) chunks.push_back({tag, ByteBuffer(8, 0x11)});
    ByteBuffer c = makeContainer(chunks);
    EXPECT_EQ(findShaderChunk(c), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ShaderChunkLookup,
    ::testing::Values(LookupCase{"OnlyShader", {"SHEX"}, 0},
                      LookupCase{"ShdrThenShex", {"SHDR", "RDEF", "SHEX", "STAT"}, 2},
                      LookupCase{"ShexThenShdr", {"SHEX", "SHDR"}, 1},
                      LookupCase{"OnlyFirstMatches", {"SHDR", "RDEF", "ISGN", "OSGN", "STAT"}, 0},
                      LookupCase{"NoneMatches", {"RDEF", "STAT"}, 0},
                      LookupCase{"CaseMatters", {"SHDR", "shex", "SHEx"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShaderChunkLookup, GoesByTableOrderNotByPosition) {
    ByteBuffer c = makeContainer({{"SHEX", ByteBuffer(4)}, {"SHDR", ByteBuffer(4)}});
    // Swap the two entries: the SHEX chunk, first in the file, is now the
    // later table entry.
    std::uint32_t first = testing::wordAt(c, 32), second = testing::wordAt(c, 36);
    format::writeLe32(c.data() + 32, second);
    format::writeLe32(c.data() + 36, first);
    auto span = findShaderChunkSpan(c);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->index, 1u);
    EXPECT_EQ(span->tag, format::tagShex);
    EXPECT_EQ(span->headerOffset, first);
}

TEST(ShaderChunkLookup, NoShaderChunkIsToldApart) {
    EXPECT_FALSE(findShaderChunkSpan(makeContainer({{"RDEF", ByteBuffer(4)}})));
}

// Entries that point outside the buffer, or whose chunk runs past its end,
// are never read and never match.
TEST(ShaderChunkLookup, UnreadableEntriesNeverMatch) {
    const ByteBuffer good = makeContainer({{"RDEF", ByteBuffer(4)}, {"SHEX", ByteBuffer(4)}});
    ASSERT_TRUE(findShaderChunkSpan(good));
    const std::uint32_t shexAt = testing::wordAt(good, 36);

    ByteBuffer c = good;
    format::writeLe32(c.data() + 36, 0xFFFFFFF0u);  // offset past the end
    EXPECT_FALSE(findShaderChunkSpan(c));
    c = good;
    format::writeLe32(c.data() + shexAt + 4, 5);  // data runs past the end
    EXPECT_FALSE(findShaderChunkSpan(c));
    c = good;
    c.resize(shexAt + 6);  // chunk header cut short
    EXPECT_FALSE(findShaderChunkSpan(c));
    EXPECT_FALSE(findShaderChunkSpan(ByteBuffer{}));
    EXPECT_FALSE(findShaderChunkSpan(ByteBuffer(31, 0)));
}

}  // namespace
}  // namespace tpfasm
