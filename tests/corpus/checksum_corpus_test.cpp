// The checksum of every real container reproduces the one its compiler
// stored, except for the few files edited after compiling.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "container/checksum.h"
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

}  // namespace
}  // namespace tpfasm
