// One folder's passes are one code for every caller: on one thread (the
// batch tool) and on several (the round trip) they list, work, record and
// commit alike, and the listener sees the same outcomes in the same order.
#include "driver/folder_passes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check/check_line.h"
#include "check/file_context.h"
#include "platform/temp_folder.h"

namespace tpfasm {
namespace {

namespace fs = std::filesystem;

std::string text(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every outcome as the listener sees it, one line each. Between the
// disassembly and the assembly pass a text appears in the folder, as
// another program might leave one while the run goes on.
class Seen : public PassListener {
public:
    explicit Seen(fs::path stray) : stray_(std::move(stray)) {}
    void passStarted(PassKind pass, std::size_t files) override {
        lines.push_back("start " + std::to_string(int(pass)) + " " + std::to_string(files));
    }
    void fileDone(PassKind, std::size_t index, std::size_t, FileOutcome& outcome) override {
        std::string line = std::to_string(index) + " " + fs::path(outcome.input).filename().string() + " ->" +
                           fs::path(outcome.output).filename().string();
        for (const auto& [key, words] : outcome.records.logEntries) line += " [" + key + "]";
        if (outcome.identical) line += " identical";
        lines.push_back(line);
    }
    void passEnded(PassKind pass) override {
        lines.push_back("end " + std::to_string(int(pass)));
        if (pass == PassKind::disassembly) std::ofstream(stray_) << "stray";
    }
    std::vector<std::string> lines;

private:
    fs::path stray_;
};

class FolderPasses : public testing::TempFolderTest {
protected:
    // Fakes: the "text" of a shader is its bytes, and its check records one
    // log entry naming it; the rebuild gives back the shader unchanged.
    static BatchSteps steps() {
        BatchSteps s;
        s.disassembleAndCheck = [](const ByteBuffer& container, ByteBuffer& out, FileContext& context) {
            out = container;
            context.records->logEntries.push_back({text(container) + " orig", {1}});
            return std::int32_t(0);
        };
        s.rebuildShaderChunk = [](const ByteBuffer&, ByteBuffer container, FileContext&) {
            RebuildResult result;
            result.container = std::move(container);
            return result;
        };
        return s;
    }

    std::vector<std::string> run(unsigned threads) {
        RunCaches caches;
        const fs::path stray = fs::path(root()) / "game" / "ShaderCache" / "00000000000000ff-00.txt";
        fs::remove(stray);
        Seen seen(stray);
        runFolderPasses(root(), "game", steps(), caches, PassExecutor(threads), FolderOptions{}, seen);
        return seen.lines;
    }
};

TEST_F(FolderPasses, OneThreadAndManyRunTheSamePasses) {
    for (int i = 0; i < 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%016x-00.bin", i);
        put(std::string("game/ShaderCache/") + name, "shader " + std::to_string(i));
    }
    put("game/Mark/m.bin", "mark");
    const std::vector<std::string> one = run(1);
    const std::vector<std::string> many = run(4);
    // Each file's records come with its own outcome, in the listing's
    // order. The one difference: on one thread (the batch tool) the
    // assembly pass lists the folder afresh and so takes the text another
    // program left there after the disassembly pass; on several threads it
    // takes the names the run knows.
    // The passes' records went into the process-wide log: leave it empty for
    // the tests after this one in the same process.
    encodingLog().clear();
#ifdef _WIN32
    // Where the system matches names itself, every pass lists afresh.
    EXPECT_EQ(one, many);
    return;
#endif
    ASSERT_EQ(many.size(), 3u + 40 + 40 + 1 + 3);
    ASSERT_EQ(one.size(), many.size() + 1);
    EXPECT_EQ(many[42], "start 1 40");
    EXPECT_EQ(one[42], "start 1 41");
    std::vector<std::string> oneWithoutStray;
    for (const std::string& line : one) {
        if (line.find("ff-00") == std::string::npos) oneWithoutStray.push_back(line);
    }
    oneWithoutStray[42] = many[42];
    EXPECT_EQ(oneWithoutStray, many);
    EXPECT_EQ(one[0], "start 0 40");
    EXPECT_EQ(one[1], "0 0000000000000000-00.bin ->0000000000000000-00.txt [shader 0 orig]");
    EXPECT_EQ(one[43], "0 0000000000000000-00.bin ->0000000000000000-00.cbo identical");
    for (const std::string& line : many) EXPECT_EQ(line.find("ff-00"), std::string::npos) << line;
    EXPECT_EQ(many[85], "0 m.bin ->m.txt [mark orig]");
}

}  // namespace
}  // namespace tpfasm
