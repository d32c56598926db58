// tpfasm-tool roundtrip: the same files as the batch tool, written on many
// threads; the summary, the report, and a run that goes on past a
// container it cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "container/make_container.h"
#include "platform/temp_folder.h"
#include "support/batch_trees.h"
#include "support/corpus.h"
#include "tool/command_line.h"

namespace tpfasm::tool {
namespace {

namespace fs = std::filesystem;

class RoundtripCommand : public tpfasm::testing::TempFolderTest {
protected:
    // Runs the command in-process with the temporary folder as working
    // directory (lut.asm goes there).
    int roundtrip(const Arguments& args) {
        out_.str("");
        err_.str("");
        const fs::path before = fs::current_path();
        fs::current_path(root_);
        Arguments all{"roundtrip"};
        all.insert(all.end(), args.begin(), args.end());
        const int status = runTool(all, out_, err_);
        fs::current_path(before);
        return status;
    }
    // The demo game folder in `batch` (with its game list) and in
    // `parallel`, for the two programs.
    static void copyDemoForBoth(const fs::path& batch, const fs::path& parallel) {
        const fs::path demo = fs::path(TPFASM_SOURCE_DIR) / "demo";
        for (const fs::path& side : {batch, parallel}) {
            fs::create_directories(side);
            fs::copy(demo / "DemoGame", side / "DemoGame", fs::copy_options::recursive);
        }
        fs::copy(demo / "gamelist.txt", batch / "gamelist.txt");
    }
    std::ostringstream out_;
    std::ostringstream err_;
};

#ifndef _WIN32
// The demo game folder through both programs, each in a folder of its own:
// every file of the two trees, lut.asm included, the same.
TEST_F(RoundtripCommand, WritesTheBatchToolsFilesOnTheDemoFolder) {
    const fs::path batch = root_ / "batch", parallel = root_ / "parallel";
    copyDemoForBoth(batch, parallel);
    ASSERT_EQ(tpfasm::testing::runProcessIn(batch, TPFASM_BATCH_EXE, "run"), 0);
    ASSERT_EQ(tpfasm::testing::runProcessIn(parallel,
                                            std::string(TPFASM_TOOL_EXE) + " roundtrip -j 8 --report report.jsonl DemoGame",
                                            "run"),
              0)
        << tpfasm::testing::fileBytes(parallel / "run.err");
    EXPECT_EQ(tpfasm::testing::fileBytes(parallel / "run.out"),
              "DemoGame: 3 shaders, 3 .cbo identical, 0 .cbo differ, 0 containers unreadable, 0 lines in lut.asm\n");
    EXPECT_EQ(tpfasm::testing::fileBytes(parallel / "run.err"), "");
    const auto batchFiles = tpfasm::testing::treeFiles(batch, {"gamelist.txt", "run.out", "run.err"});
    const auto parallelFiles = tpfasm::testing::treeFiles(parallel, {"report.jsonl", "run.out", "run.err"});
    EXPECT_TRUE(batchFiles.count("lut.asm"));
    EXPECT_EQ(tpfasm::testing::firstTreeDifference(batchFiles, parallelFiles), "");

    const std::string report = tpfasm::testing::fileBytes(parallel / "report.jsonl");
    std::size_t identical = 0, validation = 0, lines = 0;
    for (std::size_t at = 0; (at = report.find('\n', at)) != std::string::npos; ++at) ++lines;
    for (std::size_t at = 0; (at = report.find("\"verdict\":\"identical\"", at)) != std::string::npos; ++at) ++identical;
    for (std::size_t at = 0; (at = report.find("\"verdict\":\"validation\"", at)) != std::string::npos; ++at) ++validation;
    EXPECT_EQ(identical, 3u) << report;
    EXPECT_EQ(validation, 2u) << report;
    EXPECT_EQ(lines, 5u) << report;
}

// A second run over the files of the first, after the game changed: one
// shader gone with its text (its rebuilt container stays), one replaced by
// another's bytes, one new under a name in upper case. Threads that start
// on the shaders while the folder is still being read take the names of
// texts and containers for their shaders' names; both programs must still
// write the same files.
TEST_F(RoundtripCommand, WritesTheBatchToolsFilesOverAnEarlierRun) {
    const fs::path batch = root_ / "batch", parallel = root_ / "parallel";
    copyDemoForBoth(batch, parallel);
    const std::string tool = std::string(TPFASM_TOOL_EXE) + " roundtrip -j 8 DemoGame";
    ASSERT_EQ(tpfasm::testing::runProcessIn(batch, TPFASM_BATCH_EXE, "run"), 0);
    ASSERT_EQ(tpfasm::testing::runProcessIn(parallel, tool, "run"), 0);
    for (const fs::path& side : {batch, parallel}) {
        const fs::path cache = side / "DemoGame" / "ShaderCache";
        fs::remove(cache / "3a7c1e90b2d45f68-00.bin");
        fs::remove(cache / "3a7c1e90b2d45f68-00.txt");
        fs::copy_file(cache / "3a7c1e90b2d45f68-01.bin", cache / "c04b6f1d9e28a753-00.bin",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(cache / "3a7c1e90b2d45f68-01.bin", cache / "0000000000ABCDEF-00.BIN");
    }
    const int batchStatus = tpfasm::testing::runProcessIn(batch, TPFASM_BATCH_EXE, "run");
    const int parallelStatus = tpfasm::testing::runProcessIn(parallel, tool, "run");
    EXPECT_EQ(batchStatus, 0) << tpfasm::testing::fileBytes(batch / "run.err");
    EXPECT_EQ(parallelStatus, 0) << tpfasm::testing::fileBytes(parallel / "run.err");
    const auto batchFiles = tpfasm::testing::treeFiles(batch, {"gamelist.txt", "run.out", "run.err"});
    const auto parallelFiles = tpfasm::testing::treeFiles(parallel, {"run.out", "run.err"});
    EXPECT_TRUE(batchFiles.count("DemoGame/ShaderCache/0000000000ABCDEF-00.txt"));
    EXPECT_EQ(tpfasm::testing::firstTreeDifference(batchFiles, parallelFiles), "");
}
#endif

// A container that cannot be read is counted and named, the run goes on
// with the next one, and the status says not everything came back.
TEST_F(RoundtripCommand, GoesOnPastAnUnreadableContainer) {
    const fs::path demo = fs::path(TPFASM_SOURCE_DIR) / "demo" / "DemoGame" / "ShaderCache";
    fs::create_directories(root_ / "Game" / "ShaderCache");
    std::string good;
    for (const auto& entry : fs::directory_iterator(demo)) {
        if (entry.path().extension() != ".bin") continue;
        good = entry.path().filename().string();
        fs::copy(entry.path(), root_ / "Game" / "ShaderCache" / good);
        break;
    }
    ASSERT_FALSE(good.empty());
    put("Game/ShaderCache/0000000000000000-00.bin", "not a container");
    EXPECT_EQ(roundtrip({"-j", "4", "--report", "report.jsonl", "Game"}), 1);
    EXPECT_EQ(out_.str(), "Game: 2 shaders, 1 .cbo identical, 0 .cbo differ, 1 containers unreadable, 0 lines in lut.asm\n");
    EXPECT_NE(err_.str().find("0000000000000000-00.bin: assembler: Bad shader binary"), std::string::npos) << err_.str();
    fs::path rebuilt = root_ / "Game" / "ShaderCache" / good;
    rebuilt.replace_extension(".cbo");
    EXPECT_TRUE(fs::exists(rebuilt));
    const std::string report = tpfasm::testing::readFileText(root_ / "report.jsonl");
    EXPECT_NE(report.find("0000000000000000-00.bin\",\"verdict\":\"unreadable\",\"error\":\"assembler: Bad shader binary\""),
              std::string::npos)
        << report;
}

// Shaders that cannot come back identical because of what their text
// cannot carry are counted apart, and the report names the reason.
TEST_F(RoundtripCommand, CountsWhatTheTextCannotCarryApart) {
    fs::create_directories(root_ / "Game" / "ShaderCache");
    const auto bin = [&](const char* name, const TokenList& program) {
        const ByteBuffer c = tpfasm::testing::makeContainer({{"SHDR", tpfasm::testing::wordsAsBytes(program)}});
        put(std::string("Game/ShaderCache/") + name, std::string(c.begin(), c.end()));
    };
    // A source operand with a modifier extension that names none; a comment
    // block of custom data; and a plain program.
    bin("0000000000000001-00.bin", {0x00000040, 9, 0x06000036, 0x001000F2, 0, 0x80100E46, 0x00000001, 1, 0x0100003E});
    bin("0000000000000002-00.bin", {0x00000040, 7, 0x00000035, 4, 0x12345678, 0x9ABCDEF0, 0x0100003E});
    bin("0000000000000003-00.bin", {0x00000040, 8, 0x05000036, 0x001000F2, 0, 0x00100E46, 1, 0x0100003E});
    EXPECT_EQ(roundtrip({"-j", "2", "--report", "report.jsonl", "Game"}), 1);
    EXPECT_EQ(out_.str(), "Game: 3 shaders, 0 .cbo identical, 1 .cbo equivalent (no-op operand extensions dropped), "
                          "1 .cbo without a custom-data block the text cannot carry, 1 .cbo differ, "
                          "0 containers unreadable, 0 lines in lut.asm\n");
    const std::string report = tpfasm::testing::readFileText(root_ / "report.jsonl");
    EXPECT_NE(report.find("0000000000000001-00.bin\",\"verdict\":\"equivalent\",\"reason\":\"a no-op operand "
                          "extension dropped\""),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("0000000000000002-00.bin\",\"verdict\":\"uncarried\",\"reason\":\"the program holds a "
                          "custom-data block the text cannot carry\""),
              std::string::npos)
        << report;
    // makeContainer leaves the checksum unset: the plain program comes back
    // different in its checksum alone, which the text does carry.
    EXPECT_NE(report.find("0000000000000003-00.bin\",\"verdict\":\"different\""), std::string::npos) << report;
}

TEST_F(RoundtripCommand, RefusesUnusableArguments) {
    for (const Arguments& args : {Arguments{}, Arguments{"-j", "0", "Game"}, Arguments{"-j", "x", "Game"},
                                  Arguments{"-j"}, Arguments{"--report"}, Arguments{"Game", "-o", "x"},
                                  Arguments{"--report", "a", "--report", "b", "Game"}}) {
        EXPECT_EQ(roundtrip(args), 2) << ::testing::PrintToString(args);
        EXPECT_NE(err_.str().find("tpfasm-tool roundtrip"), std::string::npos) << err_.str();
    }
}

}  // namespace
}  // namespace tpfasm::tool
