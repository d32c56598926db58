// tpfasm-tool on real pairs of the corpus: assemble gives the rebuild's
// container (with --permissive) naming every line it leaves without words, and verify
// finds real shaders identical.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "base/split_lines.h"
#include "disassembler/read_back.h"
#include "rebuild/rebuild.h"
#include "support/corpus.h"
#include "support/demo_shaders.h"
#include "support/tool_run.h"
#include "tool/command_line.h"

namespace tpfasm::tool {
namespace {

using testing::captureTool;
using testing::ToolRun;

namespace fs = std::filesystem;

// Gives each test a folder of its own for the tool's output, helpers that name and read files in
// it, and a verify call whose printed text stays in out_ for the checks.
class ToolCorpus : public ::testing::Test {
protected:
    // The folder name joins the test's name with the clock's ticks, so that two runs on one
    // machine do not write into each other's files.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("tpfasm-tool-corpus-" + std::string(info->name()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a file that cannot be
        // deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    ByteBuffer read(const std::string& name) const { return testing::readFileBytes(dir_ / name); }
    // Puts the command's name before the paths, runs the tool and returns its status. Setting out_
    // replaces the text of an earlier call.
    int verify(const Arguments& paths) {
        Arguments args{"verify"};
        args.insert(args.end(), paths.begin(), paths.end());
        const ToolRun r = captureTool(args);
        out_.str(r.out);
        return r.status;
    }

    fs::path dir_;
    std::ostringstream out_;
};

// Real pairs, among them a level-9 listing with debug lines: assembled
// against its own container, a listing gives that container back; with
// --from-text --permissive the file written is the rebuild's result when
// that reads back, and every line the rebuild left without words is named.
TEST_F(ToolCorpus, AssembleRealPairs) {
    auto root = testing::corpusRoot();
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage();
    for (const char* name : {"pairs/DXDecompiler/HlslCrossCompiler_apps_Extrude_GS",
                             "pairs/DirectXTK/AlphaTestEffect_PSAlphaTestEqNe"}) {
        const fs::path text = *root / (std::string(name) + ".asm");
        const fs::path container = *root / (std::string(name) + ".bin");
        // A pair that lacks either file is passed over without a failure.
        if (!fs::exists(text) || !fs::exists(container)) continue;
        // Clears the result of the pair before, so that the comparison below can only see what
        // this run wrote. Removing a file that is not there is no error.
        fs::remove(path("out.cbo"));
        ToolRun kept = captureTool({"assemble", text.string(), container.string(), "-o", path("out.cbo")});
        EXPECT_EQ(kept.status, 0) << name << "\n" << kept.err;
        EXPECT_EQ(read("out.cbo"), testing::readFileBytes(container)) << name;
        // The listing belongs to this very container, so every instruction should be kept and none
        // assembled.
        EXPECT_NE(kept.out.find(" instructions kept from the reference, 0 assembled from the text\n"), std::string::npos)
            << kept.out;
        // The first run left a file here; it would make the check that a refused container is not
        // written fail.
        fs::remove(path("out.cbo"));
        ToolRun r = captureTool({"assemble", text.string(), container.string(), "-o", path("out.cbo"), "--permissive",
                         "--from-text"});
        const std::string textBytes = testing::readFileText(text);
        const std::string binBytes = testing::readFileText(container);
        // The expected result comes from calling the rebuild directly on the same bytes, which
        // gives both the container and the numbers of the lines without words.
        RebuildResult expected = rebuildShaderChunkReporting(ByteBuffer(textBytes.begin(), textBytes.end()),
                                                             ByteBuffer(binBytes.begin(), binBytes.end()));
        // A container that would not read back must give status 1 and no file at all; any other
        // must be written exactly as the rebuild made it.
        if (!containerReadBackProblem(expected.container).empty()) {
            EXPECT_EQ(r.status, 1) << name;
            EXPECT_FALSE(fs::exists(path("out.cbo"))) << name;
        } else {
            EXPECT_EQ(r.status, 0) << name << "\n" << r.err;
            EXPECT_EQ(read("out.cbo"), expected.container) << name;
        }
        const LineList lines = splitLines(reinterpret_cast<const std::uint8_t*>(textBytes.data()), textBytes.size());
        for (std::size_t line : expected.linesWithoutWords) {
            // Line numbers count from 1, the list from 0.
            if (lines[line - 1].starts_with("#line")) continue;  // a marker, which gives no words
            EXPECT_NE(r.err.find(text.string() + ":" + std::to_string(line) + ":"), std::string::npos)
                << name << " line " << line << "\n" << r.err;
        }
    }
}

TEST_F(ToolCorpus, VerifyRealShaders) {
    const auto root = testing::corpusRoot();
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage();
    const std::string a = (*root / "pairs/DirectXTK/AlphaTestEffect_PSAlphaTestEqNe.bin").string();
    const std::string b = (*root / "pairs/DirectXTK/AlphaTestEffect_PSAlphaTestLtGt.bin").string();
    EXPECT_EQ(verify({a, b}), 0) << out_.str();
    // One search string for both results and the tally also checks their order: files as given on
    // the command line, then the summary.
    EXPECT_NE(out_.str().find(a + ": identical\n" + b + ": identical\n2 files: 2 identical, 0 differ, 0 not verified\n"),
              std::string::npos)
        << out_.str();
}

}  // namespace
}  // namespace tpfasm::tool
