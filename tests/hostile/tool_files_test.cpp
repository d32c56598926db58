// tpfasm-tool on files a user may hand it by mistake: every subcommand
// ends with status 1 and a message naming the file, never a crash, and
// writes no output it could not make whole.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "child_process.h"
#include "hostile_support.h"
#include "process_limits.h"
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
        // A copy that does not begin with the container magic is no
        // container, however right the rest of it is.
        ByteBuffer junk = makeHandmadeContainer();
        junk[0] = 'J', junk[1] = 'U', junk[2] = 'N', junk[3] = 'K';
        put("junk.bin", junk);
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
    for (const char* name :
         {"empty.bin", "nochunks.bin", "junk.bin", "cut.bin", "missing.bin", "folder.bin", "good.txt"}) {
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

#if !defined(_WIN32)
// The tool in a child process, so that a signal or an abort shows as one;
// `limit` runs in the child first.
ChildOutcome runToolInChild(const fs::path& dir, const tool::Arguments& args, void (*limit)()) {
    return runInChildProcess(
        dir, [&](std::ostream& out, std::ostream& err) { return tool::runTool(args, out, err); },
        limit ? std::function<void()>(limit) : std::function<void()>());
}

void makeSparse(const fs::path& p, std::uint64_t size) {
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(size)), 0);
    close(fd);
}

// A file far larger than any compiled shader, under a 1 GB memory limit:
// sized and refused, never read, whichever command is given it.
TEST_F(HostileToolFiles, AHugeFileIsRefusedWithoutBeingRead) {
    makeSparse(dir / "huge.bin", 3ull << 30);
    makeSparse(dir / "huge.txt", (1ull << 30) + 1);
    const auto oneGigabyte = [] {
        if (addressSpaceCanBeLimited) limitAddressSpace(1ull << 30);
    };
    const std::vector<tool::Arguments> commands = {
        {"verify", path("huge.bin")},
        {"disassemble", path("huge.bin"), "-o", path("out.txt")},
        {"assemble", path("good.txt"), path("huge.bin"), "-o", path("out.cbo")},
        {"assemble", path("huge.txt"), path("good.bin"), "-o", path("out.cbo")},
    };
    for (const tool::Arguments& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        ChildOutcome r = runToolInChild(dir, args, +oneGigabyte);
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.status, 1);
        EXPECT_NE((r.out + r.err).find("huge."), std::string::npos) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find("larger than"), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.txt"));
        EXPECT_FALSE(fs::exists(dir / "out.cbo"));
    }
}

// Memory that runs out on the way is told as such, with status 1, never
// an abort.
TEST_F(HostileToolFiles, MemoryRunningOutIsAMessage) {
    if (!addressSpaceCanBeLimited) GTEST_SKIP() << "the sanitizers' shadow memory cannot be limited";
    makeSparse(dir / "big.bin", 200ull << 20);  // below the size limit
    const auto littleRoom = [] { limitAddressSpace(mappedBytes() + (64ull << 20)); };
    for (const char* command : {"verify", "disassemble"}) {
        SCOPED_TRACE(command);
        ChildOutcome r = runToolInChild(dir, {command, path("big.bin")}, +littleRoom);
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.status, 1);
        EXPECT_NE((r.out + r.err).find("out of memory"), std::string::npos) << r.out << r.err;
    }
}

// A text whose check would take more memory than the process may have is
// refused in words before the check starts (its lines are counted: what
// each keeps weighs most); one that fits is checked under the same limit.
TEST_F(HostileToolFiles, ATextTooLargeForTheMemoryIsRefusedBeforeItsCheck) {
    if (!addressSpaceCanBeLimited) GTEST_SKIP() << "the sanitizers' shadow memory cannot be limited";
    std::string many = "ps_5_0\n", few = "ps_5_0\n";
    while (many.size() < (32u << 20)) many += "nop\n";
    for (int k = 0; k < 1000; ++k) few += "nop\n";
    put("many.txt", ByteBuffer(many.begin(), many.end()));
    put("few.txt", ByteBuffer(few.begin(), few.end()));
    const auto someRoom = [] { limitAddressSpace(mappedBytes() + (256ull << 20)); };
    const std::vector<tool::Arguments> commands = {
        {"check", path("many.txt")},
        {"check", path("many.txt"), path("good.bin")},
        {"assemble", path("many.txt"), path("good.bin"), "-o", path("out.cbo")},
    };
    for (const tool::Arguments& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        ChildOutcome r = runToolInChild(dir, args, +someRoom);
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(path("many.txt") + ": checking this text of 32 MB may take up to"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("nothing is done"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.cbo"));
    }
    ChildOutcome fits = runToolInChild(dir, {"assemble", path("few.txt"), path("good.bin"), "-o", path("out.cbo")}, +someRoom);
    ASSERT_TRUE(fits.exited) << "signal " << fits.signal;
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_TRUE(fs::exists(dir / "out.cbo"));
}

// Over the file-size limit the write fails as a write: the file named,
// nothing half-written left, status 1; the process is not ended by the
// signal.
TEST_F(HostileToolFiles, AWriteOverTheFileSizeLimitFailsAsAWrite) {
    const auto smallFiles = [] { limitFileSize(64); };
    ChildOutcome r = runToolInChild(dir, {"disassemble", path("good.bin"), "-o", path("out.txt")}, +smallFiles);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(path("out.txt")), std::string::npos) << r.err;
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("out.txt"), std::string::npos) << entry.path();
}
#endif  // !defined(_WIN32)

}  // namespace
}  // namespace tpfasm::hostile
