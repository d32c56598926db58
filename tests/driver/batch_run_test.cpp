// The batch run on temporary game folders, with fake steps: what it prints,
// byte for byte, and what it writes where.
#include "driver/batch_run.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/relative_path.h"
#include "platform/temp_folder.h"
#include "support/corpus.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

namespace fs = std::filesystem;

std::string text(const ByteBuffer& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

ByteBuffer bytes(const std::string& s) {
    return ByteBuffer(s.begin(), s.end());
}

// The name of the i-th compiled shader of a cache: 16 hex digits, "-", 2.
std::string cacheName(int i, const char* extension = "bin") {
    std::ostringstream name;
    name << std::hex << std::setw(16) << std::setfill('0') << (0x1000 + i) << "-00." << extension;
    return name.str();
}

std::string dots(int count) {
    return std::string(count, '.');
}

class BatchRun : public tpfasm::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // Fakes that show in the files what went in.
        steps_.disassembleAndCheck = [](const ByteBuffer& container, ByteBuffer& out) {
            out = bytes("text of " + text(container));
            return std::int32_t(0);
        };
        steps_.rebuildShaderChunk = [this](const ByteBuffer& source, ByteBuffer container) {
            rebuilt_.push_back(text(source));
            return bytes("[" + text(source) + "|" + text(container) + "]");
        };
        steps_.writeEncodingTable = [this] {
            ++tables_;
            return tableResult_;
        };
    }

    int run() {
        console_.str("");
        errors_.str("");
        return runBatch(root(), steps_, console_, errors_);
    }
    std::string file(const std::string& relative) const {
        return tpfasm::testing::readFileText(root_ / relative);
    }
    bool has(const std::string& relative) const { return fs::exists(root_ / relative); }

    BatchSteps steps_;
    std::vector<std::string> rebuilt_;
    int tables_ = 0;
    platform::WriteResult tableResult_ = platform::WriteResult::ok;
    std::ostringstream console_;
    std::ostringstream errors_;
};

TEST_F(BatchRun, AFolderWithNeitherSubfolderPrintsItsNameAndThreeEmptyLines) {
    EXPECT_EQ(run(), exitCompleted);
    EXPECT_EQ(console_.str(), root() + ":\n\n\n\n");
    EXPECT_EQ(errors_.str(), "");
    EXPECT_EQ(tables_, 1);
}

class DotRow : public BatchRun, public ::testing::WithParamInterface<int> {};

TEST_P(DotRow, APassOfNFilesPrintsAtMost49Dots) {
    const int n = GetParam();
    for (int i = 0; i < n; ++i) put("ShaderCache/" + cacheName(i), std::to_string(i));
    ASSERT_EQ(run(), exitCompleted);
    const int expected = n == 0 ? 0 : std::min(n - 1, 49);
    const std::string row = n == 0 ? "" : dots(expected);
    const std::string bin = n == 0 ? "" : "bin->asm: " + row;
    const std::string cbo = n == 0 ? "" : "asm->cbo: " + row;
    EXPECT_EQ(console_.str(), root() + ":\n" + bin + "\n" + cbo + "\n\n");
    EXPECT_EQ(int(rebuilt_.size()), n);
}

INSTANTIATE_TEST_SUITE_P(Counts, DotRow, ::testing::Values(0, 1, 2, 50, 51),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(std::to_string(c) + " files"); }));

TEST_F(BatchRun, TheThreePassesWriteTextsAndRebuiltShadersBesideTheirSources) {
    put("ShaderCache/" + cacheName(1), "one");
    put("ShaderCache/" + cacheName(2, "txt"), "an older text");  // assembled without a .bin
    put("ShaderCache/readme.bin", "not a cache name");
    put("Mark/check.bin", "mark");
    put("Mark/" + cacheName(3, "txt"), "a text in Mark");
    ASSERT_EQ(run(), exitCompleted);

    EXPECT_EQ(console_.str(), root() + ":\nbin->asm: \nasm->cbo: .\nbin->asm validate: \n");
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "txt")), "text of one");
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "cbo")), "[text of one|one]");
    EXPECT_EQ(file("ShaderCache/" + cacheName(2, "cbo")), "[an older text|]");
    EXPECT_FALSE(has("ShaderCache/readme.txt"));
    EXPECT_EQ(file("Mark/check.txt"), "text of mark");
    // Pass 2 only looks in ShaderCache.
    EXPECT_EQ(rebuilt_, (std::vector<std::string>{"text of one", "an older text"}));
    EXPECT_FALSE(has("Mark/" + cacheName(3, "cbo")));
}

TEST_F(BatchRun, AFailedDisassemblyWritesAnEmptyText) {
    steps_.disassembleAndCheck = [](const ByteBuffer&, ByteBuffer&) { return std::int32_t(-1); };
    put("ShaderCache/" + cacheName(1), "one");
    ASSERT_EQ(run(), exitCompleted);
    EXPECT_TRUE(has("ShaderCache/" + cacheName(1, "txt")));
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "txt")), "");
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "cbo")), "[|one]");
}

TEST_F(BatchRun, TheGameListNamesTheFoldersInOrder) {
    put("gamelist.txt", "games\\one  \r\n\nGAMES\\Two\\\r\n");
    put("games/one/ShaderCache/" + cacheName(1), "1");
    put("games/two/ShaderCache/" + cacheName(2), "2");
    put("games/two/Mark/a.bin", "a");
    put("games/two/Mark/b.bin", "b");
    ASSERT_EQ(run(), exitCompleted);
    EXPECT_EQ(console_.str(),
              "games\\one:\nbin->asm: \nasm->cbo: \n\n"
              ":\n\n\n\n"  // an empty line is a folder with an empty name
              "GAMES\\Two\\:\nbin->asm: \nasm->cbo: \nbin->asm validate: .\n");
    EXPECT_EQ(tables_, 3);
    EXPECT_EQ(file("games/one/ShaderCache/" + cacheName(1, "cbo")), "[text of 1|1]");
    // The trailing backslash doubles in the search paths and still works.
    EXPECT_EQ(file("games/two/ShaderCache/" + cacheName(2, "cbo")), "[text of 2|2]");
    EXPECT_EQ(file("games/two/Mark/b.txt"), "text of b");
}

TEST_F(BatchRun, UpperCaseNamesFromWindowsAreFoundAndWrittenBeside) {
    put("gamelist.txt", "game");
    const std::string upper = "0123456789ABCDEF-0A.BIN";
    put("Game/SHADERCACHE/" + upper, "U");
    ASSERT_EQ(run(), exitCompleted);
    EXPECT_EQ(console_.str(), "game:\nbin->asm: \nasm->cbo: \n\n");
    EXPECT_EQ(file("Game/SHADERCACHE/0123456789ABCDEF-0A.txt"), "text of U");
    EXPECT_EQ(file("Game/SHADERCACHE/0123456789ABCDEF-0A.cbo"), "[text of U|U]");
}

TEST_F(BatchRun, WithoutAWorkingDirectoryNothingHappens) {
    EXPECT_EQ(runBatch(std::nullopt, steps_, console_, errors_), exitNoWorkingDirectory);
    EXPECT_EQ(console_.str(), "");
    EXPECT_EQ(errors_.str(), "");
    EXPECT_EQ(tables_, 0);
}

TEST_F(BatchRun, ABadShaderBinaryEndsTheRunNamingTheFile) {
    put("gamelist.txt", "a\nb\n");
    put("a/ShaderCache/" + cacheName(1), "good");
    put("a/ShaderCache/" + cacheName(2), "bad");
    put("b/ShaderCache/" + cacheName(3), "never");
    steps_.rebuildShaderChunk = [](const ByteBuffer& source, ByteBuffer container) {
        if (text(container) == "bad") throw std::invalid_argument("assembler: Bad shader binary");
        return source;
    };
    EXPECT_EQ(run(), exitRunEnded);
    EXPECT_EQ(console_.str(), "a:\nbin->asm: .\nasm->cbo: \n");
    const std::string badPath = platform::pathInFolder(root(), "a\\ShaderCache\\") + cacheName(2);
    EXPECT_EQ(errors_.str(), "tpfasm: " + badPath + ": assembler: Bad shader binary\n");
    EXPECT_TRUE(has("a/ShaderCache/" + cacheName(1, "cbo")));  // written before it remain
    EXPECT_FALSE(has("a/ShaderCache/" + cacheName(2, "cbo")));
    EXPECT_FALSE(has("b/ShaderCache/" + cacheName(3, "txt")));
    EXPECT_EQ(tables_, 0);
}

TEST_F(BatchRun, AnEncodingTableNotWrittenWholeIsToldAndGivesItsOwnStatus) {
    tableResult_ = platform::WriteResult::writeFailed;
    EXPECT_EQ(run(), exitOutputFailed);
    EXPECT_EQ(console_.str(), root() + ":\n\n\n\n");
    EXPECT_EQ(errors_.str(), "tpfasm: lut.asm: could not be written whole; the partial file was removed\n");

    tableResult_ = platform::WriteResult::cannotOpen;
    EXPECT_EQ(run(), exitOutputFailed);
    EXPECT_EQ(errors_.str(), "tpfasm: lut.asm: could not be created\n");
}

// The run goes on past an output it cannot create, but names it and ends
// with the status that says not every file was made.
TEST_F(BatchRun, AnOutputThatCannotBeCreatedIsNamedAndCounted) {
    put("ShaderCache/" + cacheName(1), "one");
    put("ShaderCache/" + cacheName(2), "two");
    fs::create_directories(root_ / "ShaderCache" / cacheName(1, "txt"));  // in the way
    ASSERT_EQ(run(), exitOutputFailed);
    EXPECT_EQ(console_.str(), root() + ":\nbin->asm: .\nasm->cbo: .\n\n");
    EXPECT_EQ(errors_.str(), "tpfasm: " + root() + "\\ShaderCache\\" + cacheName(1, "txt") +
                                 ": could not be created\n");
    EXPECT_EQ(file("ShaderCache/" + cacheName(2, "cbo")), "[text of two|two]");
}

#ifndef _WIN32
TEST_F(BatchRun, AnOutputNamedLikeALinkIsNotWrittenThrough) {
    put("ShaderCache/" + cacheName(1), "one");
    put("elsewhere/kept.txt", "kept");
    fs::create_symlink(root_ / "elsewhere" / "kept.txt", root_ / "ShaderCache" / cacheName(1, "txt"));
    EXPECT_EQ(run(), exitOutputFailed);  // like any output that cannot be created
    EXPECT_NE(errors_.str().find(cacheName(1, "txt") + ": could not be created\n"), std::string::npos) << errors_.str();
    EXPECT_EQ(file("elsewhere/kept.txt"), "kept");
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "cbo")), "[kept|one]");  // the link is read
}

TEST_F(BatchRun, APartlyWrittenFileIsToldRemovedAndGivesItsOwnStatus) {
    // A file-size limit makes the write stop part-way, as a full disk does.
    put("ShaderCache/" + cacheName(1), "one");
    steps_.disassembleAndCheck = [](const ByteBuffer&, ByteBuffer& out) {
        out.assign(4096, 'x');
        return std::int32_t(0);
    };
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int status = run();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_EQ(status, exitOutputFailed);
    const std::string failed = root() + "\\ShaderCache\\" + cacheName(1, "txt");
    EXPECT_EQ(errors_.str(),
              "tpfasm: " + failed + ": could not be written whole; the partial file was removed\n");
    EXPECT_FALSE(has("ShaderCache/" + cacheName(1, "txt")));
    EXPECT_EQ(console_.str(), root() + ":\nbin->asm: \n\n\n");
}
#endif

}  // namespace
}  // namespace tpfasm
