// tpfasm-tool diff and verify --against on the demo's pixel shader: the
// exit status says whether the programs are the same, the difference is a
// diff -u of the listings whatever the inputs are (containers or texts),
// a text with errors is shown as assemble shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/split_lines.h"
#include "support/demo_shaders.h"
#include "support/tool_run.h"
#include "tool/command_line.h"

namespace tpfasm::tool {
namespace {

using testing::captureTool;
using testing::ToolRun;

namespace fs = std::filesystem;

class DiffCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tpfasm_diff_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        original_ = write("shader.bin", testing::readDemoShader(testing::demoPixelShader));
        ToolRun text = captureTool({"disassemble", original_});
        ASSERT_EQ(text.status, 0) << text.err;
        text_ = text.out;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string write(const std::string& name, const ByteBuffer& bytes) {
        return write(name, std::string(bytes.begin(), bytes.end()));
    }
    // The text with the line holding `find` replaced by `with`.
    std::string edited(const std::string& find, const std::string& with) const {
        std::string out;
        for (const std::string& line : splitLines(text_)) out += (line.find(find) == std::string::npos ? line : with) + "\n";
        return out;
    }

    fs::path folder_;
    std::string original_, text_;
};

TEST_F(DiffCommand, TheSameProgramsAndTheirOwnText) {
    for (const Arguments& args : {Arguments{"diff", original_, original_}, Arguments{"diff", original_, write("a.txt", text_)},
                                  Arguments{"diff", write("b.txt", text_), original_}}) {
        const ToolRun r = captureTool(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Another container of the same program: said in a line, still 0.
    ByteBuffer other = testing::readDemoShader(testing::demoPixelShader);
    other[4] ^= 1;  // a byte of the checksum
    const ToolRun r = captureTool({"diff", original_, write("other.bin", other)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "the programs are the same; the containers differ outside them\n");
}

// An edit as a text, and as the container assemble makes of it, give the
// same difference; it is a diff -u of the listings with the words.
TEST_F(DiffCommand, AnEditAsTextOrContainer) {
    const std::string text = write("edit.txt", edited("mov o0.w, r0.w", "mov o0.w, r0.w\nnop"));
    ASSERT_EQ(captureTool({"assemble", text, original_, "-o", (folder_ / "edit.cbo").string()}).status, 0);
    const ToolRun asText = captureTool({"diff", original_, text});
    const ToolRun asContainer = captureTool({"diff", original_, (folder_ / "edit.cbo").string()});
    EXPECT_EQ(asText.status, 1) << asText.err;
    EXPECT_EQ(asContainer.status, 1) << asContainer.err;
    const std::string hunk = "@@ -12,4 +12,5 @@\n"
                             " add r1.yzw, -r1.xxxx, r0.xxyz\n"
                             " mad o0.xyz, cb0[0].xxxx, r1.yzwy, r1.xxxx\n"
                             " mov o0.w, r0.w\n"
                             "+nop \n"
                             "+    // words: 0100003a\n"
                             " ret \n";
    EXPECT_EQ(asText.out, "--- " + original_ + "\n+++ " + text + "\n" + hunk);
    EXPECT_EQ(asContainer.out, "--- " + original_ + "\n+++ " + (folder_ / "edit.cbo").string() + "\n" + hunk);

    // Two texts: each from its own lines.
    const ToolRun texts = captureTool({"diff", write("a.txt", text_), text});
    EXPECT_EQ(texts.status, 1) << texts.err;
    EXPECT_NE(texts.out.find(hunk), std::string::npos) << texts.out;
}

TEST_F(DiffCommand, ATextWithErrorsIsNoProgram) {
    const std::string text = write("edit.txt", edited("mov o0.w, r0.w", "mov o0.w, r0.q"));
    const ToolRun r = captureTool({"diff", original_, text});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(text + ":"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("mov o0.w, r0.q\n"), std::string::npos) << r.err;  // the line, then its caret
    EXPECT_NE(r.err.find("no program to compare"), std::string::npos) << r.err;

    EXPECT_EQ(captureTool({"diff", original_}).status, 2);
    EXPECT_EQ(captureTool({"diff", original_, original_, "-o", "x"}).status, 2);
    EXPECT_EQ(captureTool({"diff", original_, (folder_ / "missing.bin").string()}).status, 2);
    EXPECT_EQ(captureTool({"diff", original_, write("empty.bin", std::string("DXBC"))}).status, 2);
}

// verify --against: the round trip's verdict, then the comparison, in one
// line; the exit status asks both.
TEST_F(DiffCommand, VerifyAgainstAReference) {
    const std::string text = write("edit.txt", edited("dp3 ", "dp3 r1.x, r0.xyzx, l(0.250000, 0.587000, 0.114000, 0.000000)"));
    const std::string edit = (folder_ / "edit.cbo").string();
    ASSERT_EQ(captureTool({"assemble", text, original_, "-o", edit}).status, 0);
    const ToolRun differs = captureTool({"verify", edit, "--against", original_});
    EXPECT_EQ(differs.status, 1);
    EXPECT_EQ(differs.out, edit + ": identical; against " + original_ +
                               ": 1 instruction differs, the first at line 11: dp3 r1.x, r0.xyzx, l(0.250000, "
                               "0.587000, 0.114000, 0.000000)\n"
                               "1 file: 1 identical, 0 differ, 0 not verified; 0 the same program as " +
                               original_ + ", 1 another\n");
    const ToolRun same = captureTool({"verify", original_, "--against", write("own.txt", text_)});
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_NE(same.out.find(": identical; against " + (folder_ / "own.txt").string() + ": the same program\n"),
              std::string::npos)
        << same.out;
    const ToolRun broken = captureTool({"verify", original_, "--against", write("broken.txt", std::string("ps_4_0\nfrob\n"))});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("against " + (folder_ / "broken.txt").string() + ": cannot be compared ("),
              std::string::npos)
        << broken.out;
}

}  // namespace
}  // namespace tpfasm::tool
