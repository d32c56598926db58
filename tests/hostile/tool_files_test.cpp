// tpfasm-tool on files a user may hand it by mistake: every subcommand
// ends with status 1 and a message naming the file, never a crash, and
// writes no output it could not make whole.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "hostile_support.h"
#include "tool/command_line.h"

namespace tpfasm::hostile {
namespace {

namespace fs = std::filesystem;

class HostileToolFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              (std::string("tpfasm-hostile-tool-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               "-" + std::to_string(std::random_device{}()));
        fs::remove_all(dir);
        fs::create_directories(dir / "folder.bin");
        put("good.bin", makeHandmadeContainer());
        put("empty.bin", {});
        ByteBuffer noChunks = makeHandmadeContainer();
        setWord(noChunks, 28, 0);
        put("nochunks.bin", noChunks);
        ByteBuffer cut = makeHandmadeContainer();
        cut.resize(100);
        put("cut.bin", cut);
        std::string text = handmadeText();
        put("good.txt", ByteBuffer(text.begin(), text.end()));
        put("empty.txt", {});
    }
    void TearDown() override { fs::remove_all(dir); }

    void put(const std::string& name, const ByteBuffer& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    struct Result {
        int status;
        std::string out, err;
    };
    Result run(const tool::Arguments& args) {
        // Some subcommands print on the standard streams themselves.
        std::ostringstream out, err;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int status = tool::runTool(args, out, err);
        std::string printed = ::testing::internal::GetCapturedStdout();
        std::string printedErrors = ::testing::internal::GetCapturedStderr();
        return {status, out.str() + printed, err.str() + printedErrors};
    }

    fs::path dir;
};

TEST_F(HostileToolFiles, AssembleNamesTheFileItCannotUse) {
    struct Case {
        std::string text, container, output, named;
    };
    const std::vector<Case> cases = {
        {"good.txt", "empty.bin", "out.cbo", "empty.bin"},
        {"good.txt", "nochunks.bin", "out.cbo", "nochunks.bin"},
        {"good.txt", "cut.bin", "out.cbo", "cut.bin"},
        {"good.txt", "missing.bin", "out.cbo", "missing.bin"},
        {"good.txt", "folder.bin", "out.cbo", "folder.bin"},
        {"missing.txt", "good.bin", "out.cbo", "missing.txt"},
        {"good.txt", "good.bin", "folder.bin", "folder.bin"},
        {"good.txt", "good.bin", "no-such-folder/out.cbo", "no-such-folder/out.cbo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.container + " -o " + c.output);
        Result r = run({"assemble", path(c.text), path(c.container), "-o", path(c.output)});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(path(c.named)), std::string::npos) << r.err;
        if (c.output == "out.cbo") {
            EXPECT_FALSE(fs::exists(dir / "out.cbo"));
        }
    }
#if !defined(_WIN32)
    // A device that takes no byte: the write fails after the open.
    Result full = run({"assemble", path("good.txt"), path("good.bin"), "-o", "/dev/full"});
    EXPECT_EQ(full.status, 1) << full.err;
#endif
}

TEST_F(HostileToolFiles, DisassembleAndVerifyNameTheFileTheyCannotUse) {
    for (const char* name : {"empty.bin", "nochunks.bin", "cut.bin", "missing.bin", "folder.bin", "good.txt"}) {
        SCOPED_TRACE(name);
        Result d = run({"disassemble", path(name), "-o", path("out.txt")});
        EXPECT_EQ(d.status, 1) << d.err;
        EXPECT_NE(d.err.find(path(name)), std::string::npos) << d.err;
        EXPECT_FALSE(fs::exists(dir / "out.txt"));
        Result v = run({"verify", path(name)});
        EXPECT_EQ(v.status, 1) << v.out << v.err;
        EXPECT_NE((v.out + v.err).find(path(name)), std::string::npos) << v.out << v.err;
    }
#if !defined(_WIN32)
    Result full = run({"disassemble", path("good.bin"), "-o", "/dev/full"});
    EXPECT_EQ(full.status, 1) << full.err;
#endif
}

}  // namespace
}  // namespace tpfasm::hostile
