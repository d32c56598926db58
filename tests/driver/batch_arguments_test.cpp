// The batch tool's command line: --help and --version answer and do
// nothing else, any other argument is a usage error; the program itself
// then writes nothing into the folder it was started in.
#include "driver/batch_arguments.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "support/batch_trees.h"

namespace tpfasm {
namespace {

struct ArgumentCase {
    std::vector<std::string> args;
    int status;
    std::string outStart;  // what standard output starts with
    std::string err;
};

const std::string usage = "usage: tpfasm [--help | --version]\n";
const std::string version = std::string("tpfasm ") + TPFASM_VERSION + "\n";

const std::vector<ArgumentCase> argumentCases = {
    {{"--help"}, 0, usage + "\nRun in the folder that holds gamelist.txt", ""},
    {{"--version"}, 0, version, ""},
    {{"--version", "--help"}, 0, usage, ""},
    {{"-h"}, exitUsageError, "", "tpfasm: unknown option -h\n" + usage},
    {{"--help", "-x"}, exitUsageError, "", "tpfasm: unknown option -x\n" + usage},
    {{"Game"}, exitUsageError, "", "tpfasm: takes no argument: Game\n" + usage},
    {{""}, exitUsageError, "", "tpfasm: takes no argument: \n" + usage},
};

TEST(BatchArguments, AreAnsweredOrRefusedWithoutARun) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(answerBatchArguments({}, out, err), std::nullopt);
    EXPECT_EQ(out.str() + err.str(), "");
    for (const ArgumentCase& c : argumentCases) {
        out.str("");
        err.str("");
        EXPECT_EQ(answerBatchArguments(c.args, out, err), c.status) << c.args[0];
        EXPECT_TRUE(out.str().starts_with(c.outStart)) << c.args[0] << ": " << out.str();
        if (c.outStart.empty()) {
            EXPECT_EQ(out.str(), "");
        }
        EXPECT_EQ(err.str(), c.err) << c.args[0];
    }
}

#ifndef _WIN32
class BatchProgramArguments : public tpfasm::testing::TempFolderTest {};

// In a folder whose game list names a game with a shader, the program
// answers and writes nothing: no .txt, no .cbo, no lut.asm.
TEST_F(BatchProgramArguments, WriteNothing) {
    put("gamelist.txt", "Game\n");
    const std::filesystem::path demo = std::filesystem::path(TPFASM_SOURCE_DIR) / "demo" / "DemoGame";
    std::filesystem::create_directories(root_ / "Game");
    std::filesystem::copy(demo / "Mark", root_ / "Game" / "Mark");
    const auto before = tpfasm::testing::treeFiles(root_);
    for (const ArgumentCase& c : argumentCases) {
        std::string command = TPFASM_BATCH_EXE;
        for (const std::string& arg : c.args) command += " '" + arg + "'";
        EXPECT_EQ(tpfasm::testing::runProcessIn(root_, command, "run"), c.status) << command;
        EXPECT_TRUE(tpfasm::testing::fileBytes(root_ / "run.out").starts_with(c.outStart)) << command;
        EXPECT_EQ(tpfasm::testing::fileBytes(root_ / "run.err"), c.err) << command;
        EXPECT_EQ(tpfasm::testing::treeFiles(root_, {"run.out", "run.err"}), before) << command;
    }
    // Without arguments it runs.
    EXPECT_EQ(tpfasm::testing::runProcessIn(root_, TPFASM_BATCH_EXE, "run"), 0);
    EXPECT_TRUE(std::filesystem::exists(root_ / "lut.asm"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "Game" / "Mark" / "tint_ps.txt"));
}
#endif

}  // namespace
}  // namespace tpfasm
