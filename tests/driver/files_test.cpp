// Listing and whole-file reading as the passes use them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/list_files.h"
#include "driver/progress_dots.h"
#include "driver/read_whole_file.h"
#include "platform/temp_folder.h"

namespace tpfasm {
namespace {

using Paths = std::vector<std::string>;

class DriverFiles : public tpfasm::testing::TempFolderTest {};

TEST_F(DriverFiles, ListsFullPathsAsFolderPlusNameWithSubfoldersSorted) {
    put("c/b.bin");
    put("c/A.BIN");
    put("c/c.txt");
    std::filesystem::create_directories(root_ / "c" / "sub.bin");
    // The folder is given in another case than on disk and with backslashes. The results must
    // begin with this very string, since a path is the folder as passed plus the name found.
    const std::string folder = root() + "\\C\\";
    // The pattern matches without regard to case, and a subfolder counts as a match, so callers
    // can get paths that are not files.
    EXPECT_EQ(listFiles(folder, "*.bin"), (Paths{folder + "A.BIN", folder + "b.bin", folder + "sub.bin"}));
    EXPECT_TRUE(listFiles(root() + "\\missing\\", "*.bin").empty());
    EXPECT_TRUE(listFiles(folder, "*.cbo").empty());
}

TEST_F(DriverFiles, EmptyMissingAndFolderReadsAreEmpty) {
    put("empty.bin", "");
    // The length is given because the zero byte would otherwise end the string after "a".
    put("some.bin", std::string("a\0b", 3));
    EXPECT_TRUE(readWholeFile(root() + "/empty.bin").empty());
    EXPECT_TRUE(readWholeFile(root() + "/missing.bin").empty());
    EXPECT_TRUE(readWholeFile(root()).empty());
    EXPECT_EQ(readWholeFile(root() + "\\SOME.bin"), (ByteBuffer{'a', 0, 'b'}));
}

TEST(ProgressDots, AtMostOnePerFileNoneFirstAnd49AtMost) {
    for (std::size_t n : {1u, 2u, 3u, 49u, 50u, 51u, 99u, 100u, 1000u, 100000u}) {
        std::size_t printed = 0;
        std::size_t total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t before = printed;
            // dotDue raises printed itself when it answers true; total counts the answers
            // separately, so the two can be compared at the end.
            if (dotDue(i, n, printed)) ++total;
            EXPECT_LE(printed - before, 1u);
            if (i == 0) {
                EXPECT_EQ(printed, 0u);
            }
        }
        // The sizes start at 1, so n - 1 cannot wrap: 50 files give 49 dots, and 100000 give 49 as
        // well.
        EXPECT_EQ(total, std::min<std::size_t>(n - 1, 49)) << n;
        EXPECT_EQ(printed, total);
    }
}

}  // namespace
}  // namespace tpfasm
