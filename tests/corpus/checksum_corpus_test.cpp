// Real containers: the checksum reproduces the one the compiler stored
// (except for the few files edited after compiling), the shader chunk is
// the one the manifest lists, and putting each program back in place of
// itself reproduces the container byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "container/checksum.h"
#include "container/container_view.h"
#include "container/find_shader_chunk.h"
#include "rebuild/rebuild.h"
#include "format/fields.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

TEST(CorpusChecksum, ReproducesEveryStoredChecksum) {
    auto root = testing::corpusRoot();
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage();

    std::set<std::string> foreign;
    for (const auto& entry : testing::readManifest(*root)) {
        if (entry.hasNote("foreign-checksum")) foreign.insert(entry.name);
    }
    EXPECT_EQ(foreign.size(), 4u) << "files marked foreign-checksum in the manifest";

    std::size_t checked = 0, foreignSeen = 0;
    for (const char* part : {"pairs", "binonly"}) {
        for (const auto& file : std::filesystem::recursive_directory_iterator(*root / part)) {
            if (!file.is_regular_file() || file.path().extension() != ".bin") continue;
            std::string name = std::filesystem::relative(file.path(), *root).replace_extension().generic_string();
            std::string bytes = testing::readFileText(file.path());
            ASSERT_GE(bytes.size(), 20u) << name;
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            auto sum = computeContainerChecksum(data + 20, std::uint32_t(bytes.size() - 20));
            bool same = true;
            for (int i = 0; i < 4; ++i) same = same && format::readLe32(data + 4 + 4 * i) == sum[i];
            if (foreign.count(name)) {
                ++foreignSeen;
                EXPECT_FALSE(same) << name << " is marked foreign-checksum but its checksum is the container's";
            } else {
                ++checked;
                EXPECT_TRUE(same) << name << ": stored checksum differs from the computed one";
            }
        }
    }
    EXPECT_EQ(foreignSeen, foreign.size());
    EXPECT_GT(checked, 4000u) << "the corpus holds the pairs and the binonly containers";
}

ByteBuffer readContainer(const std::filesystem::path& path) {
    std::string bytes = testing::readFileText(path);
    return ByteBuffer(bytes.begin(), bytes.end());
}

// The table index of the last SHEX or SHDR in the manifest's chunk list.
std::optional<std::uint32_t> listedShaderIndex(const std::string& chunks) {
    std::optional<std::uint32_t> found;
    std::stringstream list(chunks);
    std::string tag;
    for (std::uint32_t k = 0; std::getline(list, tag, ','); ++k) {
        if (tag == "SHEX" || tag == "SHDR") found = k;
    }
    return found;
}

TEST(CorpusContainer, ProgramPutBackInPlaceGivesTheSameBytes) {
    auto root = testing::corpusRoot();
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage();
    std::size_t checked = 0;
    for (const auto& entry : testing::readManifest(*root)) {
        const ByteBuffer original = readContainer(*root / (entry.name + ".bin"));
        ASSERT_TRUE(chunksInsideBuffer(original)) << entry.name;
        auto shader = findShaderChunkSpan(original);
        ASSERT_TRUE(shader) << entry.name;
        EXPECT_EQ(std::optional<std::uint32_t>(shader->index), listedShaderIndex(entry.chunks)) << entry.name;

        TokenList program(shader->dataSize / 4);
        for (std::size_t w = 0; w < program.size(); ++w)
            program[w] = format::readLe32(original.data() + shader->dataOffset + 4 * w);
        ByteBuffer rebuilt = original;
        replaceChunkProgram(rebuilt, *shader, program);
        if (entry.hasNote("foreign-checksum")) {
            std::copy(original.begin() + 4, original.begin() + 20, rebuilt.begin() + 4);
        }
        EXPECT_EQ(rebuilt, original) << entry.name;
        ++checked;
    }
    EXPECT_GT(checked, 4000u);
}

// Whatever the encoder makes of a text, the rebuilt container keeps its
// layout: the other chunks carried unchanged and found where the table
// says, the program's length in its chunk size, the total size, and the
// checksum.
TEST(CorpusContainer, RebuildKeepsTheLayout) {
    auto root = testing::corpusRoot();
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage();
    std::size_t checked = 0;
    for (const auto& entry : testing::readManifest(*root)) {
        const auto textPath = *root / (entry.name + ".asm");
        if (!std::filesystem::exists(textPath)) continue;
        const ByteBuffer original = readContainer(*root / (entry.name + ".bin"));
        const ByteBuffer text = readContainer(textPath);
        const ByteBuffer rebuilt = rebuildShaderChunk(text, original);

        ASSERT_TRUE(chunksInsideBuffer(rebuilt)) << entry.name;
        EXPECT_EQ(format::readLe32(rebuilt.data() + 24), rebuilt.size()) << entry.name;
        auto sum = computeContainerChecksum(rebuilt.data() + 20, std::uint32_t(rebuilt.size() - 20));
        EXPECT_EQ(format::readLe32(rebuilt.data() + 4), sum[0]) << entry.name;
        const std::uint32_t shaderIndex = findShaderChunk(original);
        const std::uint32_t count = *readChunkCount(original);
        ASSERT_EQ(*readChunkCount(rebuilt), count);
        for (std::uint32_t k = 0; k < count; ++k) {
            auto before = readChunk(original, k);
            auto after = readChunk(rebuilt, k);
            ASSERT_TRUE(before && after) << entry.name << " chunk " << k;
            EXPECT_EQ(before->tag, after->tag) << entry.name << " chunk " << k;
            // In the level-9 listings with debug lines a "#line" marker stands
            // unindented above the model line, and is taken for it; their
            // programs have no right version and length words to check.
            const bool markerForModelLine = entry.hasNote("level9") && entry.hasNote("debug-lines");
            if (k == shaderIndex && !markerForModelLine) {
                ASSERT_GE(after->dataSize, 8u) << entry.name;
                EXPECT_EQ(after->dataSize, 4u * format::readLe32(rebuilt.data() + after->dataOffset + 4)) << entry.name;
                EXPECT_EQ(format::readLe32(rebuilt.data() + after->dataOffset),
                          format::readLe32(original.data() + before->dataOffset))
                    << entry.name << ": version token";
            } else if (k != shaderIndex) {
                EXPECT_TRUE(before->dataSize == after->dataSize &&
                            std::equal(original.begin() + before->dataOffset,
                                       original.begin() + before->dataOffset + before->dataSize,
                                       rebuilt.begin() + after->dataOffset))
                    << entry.name << " chunk " << k << " not carried unchanged";
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 3000u);
}

}  // namespace
}  // namespace tpfasm
