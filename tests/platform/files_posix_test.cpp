// The POSIX file layer: Windows paths and names as a game list written on
// Windows gives them, and writes that never claim success falsely.
#ifndef _WIN32

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/temporary_files.h"
#include "temp_folder.h"

namespace tpfasm::platform {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class PosixFiles : public tpfasm::testing::TempFolderTest {};

// Split so that no "??-" sequence reads as a trigraph.
const std::string cachePattern = "????????????????" "-??.bin";

TEST_F(PosixFiles, ListsMatchesSortedWithFoldersAndWithoutDotEntries) {
    put("c/fedcba9876543210-1f.bin");
    put("c/0123456789ABCDEF-00.BIN");
    put("c/0123456789abcdef-000.bin");
    put("c/0123456789abcdef-00.txt");
    fs::create_directories(root_ / "c" / "aaaaaaaaaaaaaaaa-00.bin");
    EXPECT_EQ(findFiles(root() + "/c/" + cachePattern),
              (Names{"0123456789ABCDEF-00.BIN", "aaaaaaaaaaaaaaaa-00.bin", "fedcba9876543210-1f.bin"}));
    EXPECT_EQ(findFiles(root() + "/c/*"),
              (Names{"0123456789ABCDEF-00.BIN", "0123456789abcdef-00.txt", "0123456789abcdef-000.bin",
                     "aaaaaaaaaaaaaaaa-00.bin", "fedcba9876543210-1f.bin"}));
}

TEST_F(PosixFiles, OrderIgnoresCaseAndBreaksTiesByBytes) {
    put("c/b.bin");
    put("c/A.bin");
    put("c/a.bin");
    put("c/C.bin");
    EXPECT_EQ(findFiles(root() + "/c/*.bin"), (Names{"A.bin", "a.bin", "b.bin", "C.bin"}));
}

TEST_F(PosixFiles, BackslashesAndFolderCaseAreMappedInSearchesAndOpens) {
    put("Game/SHADERCACHE/0123456789abcdef-00.bin", "data");
    const std::string spellings[] = {
        root() + "\\Game\\ShaderCache\\",
        root() + "\\game\\shadercache\\",
        root() + "/GAME\\\\ShaderCache/",  // a trailing backslash on the game folder
    };
    for (const std::string& folder : spellings) {
        EXPECT_EQ(findFiles(folder + cachePattern), Names{"0123456789abcdef-00.bin"}) << folder;
        const auto bytes = readFile(folder + "0123456789ABCDEF-00.BIN");
        ASSERT_TRUE(bytes) << folder;
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "data");
    }
    EXPECT_EQ(nativePath(root() + "\\game\\shadercache\\new.txt"),
              root() + "/Game/SHADERCACHE/new.txt");
}

TEST_F(PosixFiles, AnExactNameWinsOverOneThatDiffersInCase) {
    put("d/Name.bin", "upper");
    put("d/name.bin", "lower");
    EXPECT_EQ(nativePath(root() + "/d/name.bin"), root() + "/d/name.bin");
    EXPECT_EQ(nativePath(root() + "/d/NAME.bin"), root() + "/d/Name.bin");  // first in order
}

TEST_F(PosixFiles, NamesLookedUpEarlierFollowChangesToTheFolder) {
    put("k/old.bin");
    const std::string folder = root() + "/k/";
    // A folder's time moves in clock ticks of a few milliseconds, so a
    // change right after a look-up may keep the time the look-up saw; the
    // test moves it on as a change a moment later would.
    const auto laterChange = [&] {
        fs::last_write_time(root_ / "k", fs::last_write_time(root_ / "k") + std::chrono::seconds(1));
    };
    EXPECT_EQ(nativePath(folder + "NEW.TXT"), folder + "NEW.TXT");  // not there yet
    // Written through the layer, and made by someone else: both are found
    // in their own spelling afterwards.
    ASSERT_EQ(writeFile(folder + "Made.Here", "x", 1), WriteResult::ok);
    put("k/New.txt");
    laterChange();
    EXPECT_EQ(nativePath(folder + "made.here"), folder + "Made.Here");
    EXPECT_EQ(nativePath(folder + "NEW.TXT"), folder + "New.txt");
    fs::remove(root_ / "k" / "New.txt");
    laterChange();
    EXPECT_EQ(nativePath(folder + "NEW.TXT"), folder + "NEW.TXT");
}

TEST_F(PosixFiles, ARelativeNameIsLookedUpInTheWorkingDirectoryOfTheMoment) {
    put("a/Name.bin");
    put("b/NAME.bin");
    // Same times, so that only the folders' identity tells them apart.
    fs::last_write_time(root_ / "b", fs::last_write_time(root_ / "a"));
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "a");
    const std::string inA = nativePath("name.bin");
    fs::current_path(root_ / "b");
    const std::string inB = nativePath("name.bin");
    fs::current_path(before);
    EXPECT_EQ(inA, "Name.bin");
    EXPECT_EQ(inB, "NAME.bin");
}

TEST_F(PosixFiles, MissingFoldersAndEmptyPatternsListNothing) {
    EXPECT_TRUE(findFiles(root() + "/missing/*.bin").empty());
    EXPECT_TRUE(findFiles(root() + "/*.bin").empty());
    put("e/a.bin");
    EXPECT_TRUE(findFiles(root() + "/e/").empty());
    EXPECT_TRUE(findFiles("").empty());
}

TEST_F(PosixFiles, ReadsWholeFilesAndNothingFromFoldersOrMissingFiles) {
    const std::string bytes("a\nb\r\nc\0d\x1a" "e\n", 10);
    put("f/all.bin", bytes);
    put("f/empty.bin", "");
    const auto all = readFile(root() + "/f/all.bin");
    ASSERT_TRUE(all);
    EXPECT_EQ(std::string(all->begin(), all->end()), bytes);
    const auto empty = readFile(root() + "/f/empty.bin");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(readFile(root() + "/f/missing.bin"));
    EXPECT_FALSE(readFile(root() + "/f"));
}

// What cannot be read says why in the system's words: the file's for a
// read, the folder's for a game folder.
TEST_F(PosixFiles, AFileOrFolderThatCannotBeReadSaysWhy) {
    put("f/a.bin", "a");
    ASSERT_EQ(::mkfifo((root() + "/f/pipe.bin").c_str(), 0666), 0);
    struct Case {
        std::string path;
        std::string fileReason;    // readFileUpTo's; "" when it reads
        std::string folderReason;  // folderProblem's; "" for a folder
    };
    for (const Case& c : std::vector<Case>{
             {"/f/a.bin", "", "Not a directory"},
             {"/f/missing.bin", "No such file or directory", "No such file or directory"},
             {"/f/missing/a.bin", "No such file or directory", "No such file or directory"},
             {"/f/a.bin/x", "Not a directory", "Not a directory"},
             {"/f", "Is a directory", ""},
             {"\\F\\", "Is a directory", ""},  // the mapping's spelling of it
             {"/f/pipe.bin", "not a plain file", "Not a directory"}}) {
        const ReadResult read = readFileUpTo(root() + c.path, 100);
        EXPECT_EQ(read.status, c.fileReason.empty() ? ReadStatus::ok : ReadStatus::cannotOpen) << c.path;
        EXPECT_EQ(read.reason, c.fileReason) << c.path;
        EXPECT_EQ(folderProblem(root() + c.path), c.folderReason) << c.path;
    }
    // The system would read the name only up to the zero byte: "/f".
    EXPECT_EQ(folderProblem(root() + std::string("/f\0x", 4)), "its name holds a zero byte");
}

TEST_F(PosixFiles, WritesTruncateAndFailuresAreNeverSuccess) {
    put("g/old.txt", "older contents");
    EXPECT_EQ(writeFile(root() + "\\g\\OLD.TXT", "new", 3), WriteResult::ok);
    EXPECT_EQ(fs::file_size(root_ / "g" / "old.txt"), 3u);
    EXPECT_EQ(writeFile(root() + "/g/old.txt", nullptr, 0), WriteResult::ok);
    EXPECT_EQ(fs::file_size(root_ / "g" / "old.txt"), 0u);

    std::FILE* opened = openFile(root() + "\\G\\log.txt", "wb");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(std::fputs("line\n", opened), 1);
    EXPECT_EQ(std::fclose(opened), 0);
    EXPECT_EQ(fs::file_size(root_ / "g" / "log.txt"), 5u);
    EXPECT_EQ(openFile(root() + "/g/log.txt", "x"), nullptr);

    EXPECT_EQ(writeFile(root() + "/missing/out.txt", "x", 1), WriteResult::cannotOpen);
    EXPECT_EQ(writeFile(root() + "/g", "x", 1), WriteResult::cannotOpen);
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(writeFile("/dev/full", "x", 1), WriteResult::writeFailed);
    }
}

TEST_F(PosixFiles, PipesAreNeitherWaitedOnNorReadAndLinksAreNotWrittenThrough) {
    fs::create_directories(root_ / "p");
    const std::string pipe = root() + "/p/0123456789abcdef-00.bin";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    EXPECT_FALSE(readFile(pipe));
    EXPECT_EQ(openFile(pipe, "rb"), nullptr);
    EXPECT_EQ(writeFile(pipe, "x", 1), WriteResult::cannotOpen);

    put("p/target.txt", "target");
    fs::create_symlink(root_ / "p" / "target.txt", root_ / "p" / "link.txt");
    EXPECT_EQ(writeFile(root() + "/p/link.txt", "x", 1), WriteResult::cannotOpen);
    EXPECT_EQ(openFile(root() + "/p/link.txt", "wb"), nullptr);
    const auto read = readFile(root() + "/p/link.txt");  // reading follows it
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), "target");
}

// A write that fails on the way (here past the file-size limit) keeps the
// file that was there, and leaves no file of its own beside it.
TEST_F(PosixFiles, AFailedWriteKeepsTheFileThereAndLeavesNothing) {
    put("h/kept.txt", "previous");
    guardWritesAgainstSignals();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string data(1000, 'x');
    const WriteResult kept = writeFile(root() + "/h/kept.txt", data.data(), data.size());
    const WriteResult fresh = writeFile(root() + "/h/new.txt", data.data(), data.size());
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(kept, WriteResult::writeFailed);
    EXPECT_EQ(fresh, WriteResult::writeFailed);
    const auto read = readFile(root() + "/h/kept.txt");
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), "previous");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root_ / "h")) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kept.txt"});
}

TEST_F(PosixFiles, TheCurrentDirectoryFitsIn260BytesOrIsUnreadable) {
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    const auto here = currentDirectory();
    fs::path deep = root_;
    while (deep.string().size() < 300) deep /= "0123456789";
    fs::create_directories(deep);
    fs::current_path(deep);
    const auto tooLong = currentDirectory();
    fs::current_path(before);
    ASSERT_TRUE(here);
    EXPECT_EQ(fs::path(*here), root_);
    EXPECT_FALSE(tooLong);
}

}  // namespace
}  // namespace tpfasm::platform

#endif
