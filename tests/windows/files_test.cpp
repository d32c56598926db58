// The Windows file layer under the platform's own calls: what the
// enumeration matches and in which spelling of a path, and binary reads and
// writes that keep every byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace fs = std::filesystem;
using namespace tpfasm;
using namespace tpfasm::platform;

namespace {

class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("tpfasm-win-" + std::string(info->name()) + "-" + std::to_string(stamp));
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void touch(const std::string& relative, const std::string& bytes = "x") {
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }
    // The folder as a Windows path with a drive letter and backslashes.
    std::string folder() const { return root_.string(); }

    fs::path root_;
};

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Split so that no "??-" sequence reads as a trigraph.
const char* const cachePattern = "????????????????" "-??.bin";

TEST_F(WindowsFiles, EnumerationMatchesThePatternAndListsFoldersToo) {
    touch("0123456789abcdef-00.bin");
    touch("fedcba9876543210-1f.bin");
    touch("0123456789abcdef-000.bin");  // one character too many
    touch("0123456789abcdef-00.txt");
    touch("short.bin");
    fs::create_directory(root_ / "aaaaaaaaaaaaaaaa-00.bin");

    EXPECT_EQ(sorted(findFiles(folder() + "\\" + cachePattern)),
              (std::vector<std::string>{"0123456789abcdef-00.bin", "aaaaaaaaaaaaaaaa-00.bin",
                                        "fedcba9876543210-1f.bin"}));
    EXPECT_EQ(sorted(findFiles(folder() + "\\*.txt")),
              (std::vector<std::string>{"0123456789abcdef-00.txt"}));
}

TEST_F(WindowsFiles, MatchingIsThePlatformsCaseInsensitiveOne) {
    touch("UPPER.BIN");
    EXPECT_EQ(findFiles(folder() + "\\*.bin"), (std::vector<std::string>{"UPPER.BIN"}));
}

TEST_F(WindowsFiles, EverySpellingOfTheFolderFindsTheSameEntries) {
    fs::create_directories(root_ / "Game" / "ShaderCache");
    touch("Game/ShaderCache/0123456789abcdef-00.bin");
    const std::vector<std::string> expected{"0123456789abcdef-00.bin"};

    std::string forward = folder();
    std::replace(forward.begin(), forward.end(), '\\', '/');
    const std::string spellings[] = {
        folder() + "\\Game\\ShaderCache\\",    // drive letter, backslashes
        forward + "/Game/ShaderCache/",        // forward slashes
        forward + "\\Game/ShaderCache\\",      // mixed
        folder() + "\\Game\\\\ShaderCache\\",  // a trailing backslash on the game folder
    };
    for (const std::string& spelling : spellings) {
        EXPECT_EQ(findFiles(spelling + cachePattern), expected) << spelling;
    }
}

TEST_F(WindowsFiles, AMissingFolderOrNoMatchListsNothing) {
    EXPECT_TRUE(findFiles(folder() + "\\missing\\*.bin").empty());
    EXPECT_TRUE(findFiles(folder() + "\\*.bin").empty());
    EXPECT_TRUE(findFiles("").empty());
}

TEST_F(WindowsFiles, WrittenBytesReadBackUnchanged) {
    // Line feeds, carriage returns, zero bytes and 0x1a (end of file in
    // text mode) all survive: both directions are binary.
    const std::string bytes("a\nb\r\nc\0d\x1a" "e\n", 10);
    const std::string path = folder() + "\\out.txt";
    ASSERT_EQ(writeFile(path, bytes.data(), bytes.size()), WriteResult::ok);
    EXPECT_EQ(fs::file_size(path), bytes.size());
    const auto read = readFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
}

TEST_F(WindowsFiles, AnEmptyWriteTruncatesAndAnEmptyFileReadsEmpty) {
    touch("old.txt", "older contents");
    const std::string path = folder() + "\\old.txt";
    ASSERT_EQ(writeFile(path, nullptr, 0), WriteResult::ok);
    const auto read = readFile(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->empty());
}

TEST_F(WindowsFiles, FilesThatCannotBeOpenedAreReported) {
    EXPECT_FALSE(readFile(folder() + "\\missing.bin"));
    EXPECT_EQ(openFile(folder() + "\\missing.bin", "rb"), nullptr);
    EXPECT_EQ(writeFile(folder() + "\\missing\\out.txt", "x", 1), WriteResult::cannotOpen);
    fs::create_directory(root_ / "folder.txt");
    EXPECT_EQ(writeFile(folder() + "\\folder.txt", "x", 1), WriteResult::cannotOpen);
}

TEST_F(WindowsFiles, CurrentDirectoryIsTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    const auto current = currentDirectory();
    fs::current_path(before);
    ASSERT_TRUE(current);
    EXPECT_EQ(fs::path(*current), root_);
    EXPECT_EQ(nativePath("C:/a\\b"), "C:/a\\b");
}

}  // namespace
