// tpfasm-tool verify: one line per container, a summary, and the exit
// status that says whether every container came back identical.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "container/checksum.h"
#include "container/make_container.h"
#include "support/demo_shaders.h"
#include "tool/command_line.h"

namespace tpfasm::tool {
namespace {

namespace fs = std::filesystem;

class VerifyCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tpfasm_verify_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const ByteBuffer& bytes) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   std::streamsize(bytes.size()));
        return path.string();
    }

    int verify(const Arguments& args) {
        out_.str("");
        err_.str("");
        Arguments all{"verify"};
        all.insert(all.end(), args.begin(), args.end());
        return runTool(all, out_, err_);
    }

    fs::path folder_;
    std::ostringstream out_, err_;
};

// The source operand carries an extended token that changes nothing: the
// text is the same as without it, so the words cannot come back.
ByteBuffer redundantlyEncodedShader() {
    return testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 9, 0x06000036, 0x001000F2, 0,
                                                                   0x80100E46, 0x00000001, 1, 0x0100003E})}});
}

TEST_F(VerifyCommand, SaysWhereTheWordsStopAgreeing) {
    const std::string path = write("redundant.bin", redundantlyEncodedShader());
    EXPECT_EQ(verify({path}), 1);
    const std::string text = out_.str();
    EXPECT_NE(text.find(path + ": differs, line "), std::string::npos) << text;
    EXPECT_NE(text.find("mov r0.xyzw, r1.xyzw"), std::string::npos) << text;
    EXPECT_NE(text.find("1 file: 0 identical, 1 differ, 0 not verified"), std::string::npos) << text;
}

TEST_F(VerifyCommand, AStoredChecksumThatIsNotTheChecksumIsNamed) {
    ByteBuffer sound = testing::makeContainer({{"SHDR", testing::wordsAsBytes({0x00000040, 3, 0x0100003E})}});
    ByteBuffer foreign = sound;  // makeContainer leaves the checksum field as filler
    storeContainerChecksum(sound);
    const std::string soundPath = write("sound.bin", sound);
    const std::string foreignPath = write("foreign.bin", foreign);
    EXPECT_EQ(verify({soundPath}), 0) << out_.str();
    EXPECT_EQ(verify({soundPath, foreignPath}), 1);
    EXPECT_NE(out_.str().find(soundPath + ": identical\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find(foreignPath + ": differs, only in the checksum"), std::string::npos) << out_.str();
}

TEST_F(VerifyCommand, ReportsEveryFileAndCountsThem) {
    const std::string unreadable = (folder_ / "missing.bin").string();
    const std::string notShader = write("notes.bin", testing::textBytes("not a container at all, only text"));
    const std::string noChunks = write("empty.bin", testing::makeContainer({}));
    const std::string differs = write("redundant.bin", redundantlyEncodedShader());
    EXPECT_EQ(verify({unreadable, notShader, noChunks, differs}), 1);
    const std::string text = out_.str();
    EXPECT_NE(text.find(unreadable + ": cannot be read: "), std::string::npos) << text;
    EXPECT_NE(text.find(notShader + ": cannot be disassembled"), std::string::npos) << text;
    EXPECT_NE(text.find(noChunks + ": cannot be disassembled: not a compiled shader"), std::string::npos) << text;
    EXPECT_NE(text.find("4 files: 0 identical, 1 differ, 3 not verified\n"), std::string::npos) << text;
}

// On many threads the lines come out as one thread writes them: in the
// order of the arguments, with the same counts.
TEST_F(VerifyCommand, ThreadsKeepTheOrderOfTheArguments) {
    Arguments paths;
    const std::string unreadable = (folder_ / "missing.bin").string();
    const std::string notShader = write("notes.bin", testing::textBytes("not a container at all, only text"));
    const std::string differs = write("redundant.bin", redundantlyEncodedShader());
    for (int round = 0; round < 8; ++round) {
        for (const auto& shader : testing::demoShaders()) paths.push_back(testing::demoShaderPath(shader.name).string());
        paths.insert(paths.end(), {unreadable, differs, notShader});
    }
    Arguments one{"-j", "1"}, many{"-j8"};
    one.insert(one.end(), paths.begin(), paths.end());
    many.insert(many.end(), paths.begin(), paths.end());
    EXPECT_EQ(verify(one), 1);
    const std::string serial = out_.str();
    EXPECT_NE(serial.find("64 files: 40 identical, 8 differ, 16 not verified\n"), std::string::npos) << serial;
    EXPECT_EQ(verify(many), 1);
    EXPECT_EQ(out_.str(), serial);
}

TEST_F(VerifyCommand, DemoShadersComeBackIdentical) {
    Arguments paths;
    std::string expected;
    for (const auto& shader : testing::demoShaders()) {
        paths.push_back(testing::demoShaderPath(shader.name).string());
        expected += paths.back() + ": identical\n";
    }
    EXPECT_EQ(verify(paths), 0) << out_.str();
    EXPECT_EQ(out_.str(), expected + "5 files: 5 identical, 0 differ, 0 not verified\n");
}

TEST_F(VerifyCommand, UsageErrors) {
    EXPECT_EQ(verify({"a.bin", "-o", "b.txt"}), 2);
    EXPECT_EQ(verify({"--frobnicate", "a.bin"}), 2);
    EXPECT_EQ(verify({"--help"}), 0);
    EXPECT_NE(out_.str().find("usage: tpfasm-tool verify [-j N] [CONTAINER...]"), std::string::npos);
    EXPECT_EQ(verify({"-j", "0", "a.bin"}), 2);
    EXPECT_EQ(verify({"-j", "many", "a.bin"}), 2);
}

}  // namespace
}  // namespace tpfasm::tool
