// The parallel round trip against the batch tool on a game folder of every
// corpus shader: both programs run as processes of their own, each in a
// folder of its own, and every file they write (the .txt and .cbo files,
// lut.asm, the float debug file) must be the same byte for byte.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/temp_folder.h"
#include "support/batch_trees.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

namespace fs = std::filesystem;

class ParallelRoundtripCorpus : public tpfasm::testing::TempFolderTest {};

// Copies every corpus shader into `game`'s ShaderCache under cache names
// and every 50th also into Mark; returns the number of shaders.
std::size_t makeGame(const fs::path& corpus, const fs::path& game) {
    fs::create_directories(game / "ShaderCache");
    fs::create_directories(game / "Mark");
    std::size_t count = 0;
    for (const auto& entry : tpfasm::testing::readManifest(corpus)) {
        char name[40];
        std::snprintf(name, sizeof name, "%016zX-%02zX.bin", 0x200000 + count, count % 256);
        fs::copy_file(corpus / (entry.name + ".bin"), game / "ShaderCache" / name);
        if (count % 50 == 0) fs::copy_file(corpus / (entry.name + ".bin"), game / "Mark" / name);
        ++count;
    }
    return count;
}

TEST_F(ParallelRoundtripCorpus, WritesTheBatchToolsFiles) {
    const auto corpus = tpfasm::testing::corpusRoot();
    if (!corpus) GTEST_SKIP() << tpfasm::testing::corpusMissingMessage();
    const fs::path batch = root_ / "batch", parallel = root_ / "parallel";
    const std::size_t shaders = makeGame(*corpus, batch / "Game");
    fs::create_directories(parallel);
    fs::copy(batch / "Game", parallel / "Game", fs::copy_options::recursive);
    put("batch/gamelist.txt", "Game\n");

    const auto timed = [](const fs::path& folder, const std::string& command, double& seconds) {
        const auto start = std::chrono::steady_clock::now();
        const int status = tpfasm::testing::runProcessIn(folder, command, "run");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status;
    };
    double batchSeconds = 0, parallelSeconds = 0;
    // Status 3: the rebuilt containers that our reader would refuse are not
    // written, and named; nothing else goes wrong.
    const int batchStatus = timed(batch, TPFASM_BATCH_EXE, batchSeconds);
    const std::string batchErrors = tpfasm::testing::fileBytes(batch / "run.err");
    ASSERT_EQ(batchStatus, batchErrors.empty() ? 0 : 3) << batchErrors;
    std::istringstream errorLines(batchErrors);
    for (std::string line; std::getline(errorLines, line);)
        EXPECT_NE(line.find(".cbo: not written: the rebuilt container would not read back"), std::string::npos) << line;
    const int status = timed(parallel, std::string(TPFASM_TOOL_EXE) + " roundtrip -j 8 Game", parallelSeconds);
    // Not every corpus shader comes back identical, so the status is 1.
    EXPECT_EQ(status, 1) << tpfasm::testing::fileBytes(parallel / "run.err");

    const auto batchFiles = tpfasm::testing::treeFiles(batch, {"gamelist.txt", "run.out", "run.err"});
    const auto parallelFiles = tpfasm::testing::treeFiles(parallel, {"run.out", "run.err"});
    ASSERT_TRUE(batchFiles.count("lut.asm"));
    EXPECT_EQ(tpfasm::testing::firstTreeDifference(batchFiles, parallelFiles), "");
    std::printf("%zu corpus shaders, %zu files compared: batch %.2f s, roundtrip -j 8 %.2f s (timing only, not a bound)\n",
                shaders, batchFiles.size(), batchSeconds, parallelSeconds);
    std::printf("%s", tpfasm::testing::fileBytes(parallel / "run.out").c_str());

    // Once more over what the first runs wrote: the folder now also holds
    // a text and a rebuilt container beside each shader.
    EXPECT_EQ(timed(batch, TPFASM_BATCH_EXE, batchSeconds), batchStatus);
    EXPECT_EQ(timed(parallel, std::string(TPFASM_TOOL_EXE) + " roundtrip -j 8 Game", parallelSeconds), status);
    EXPECT_EQ(tpfasm::testing::firstTreeDifference(tpfasm::testing::treeFiles(batch, {"gamelist.txt", "run.out", "run.err"}),
                                                   tpfasm::testing::treeFiles(parallel, {"run.out", "run.err"})),
              "");
    std::printf("again over their own files: batch %.2f s, roundtrip -j 8 %.2f s\n", batchSeconds, parallelSeconds);
}

}  // namespace
}  // namespace tpfasm

#endif  // _WIN32
