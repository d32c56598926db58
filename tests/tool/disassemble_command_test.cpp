// tpfasm-tool disassemble, with a stand-in for the platform's disassembler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "check/check_line.h"
#include "container/make_container.h"
#include "platform/shader_disassembler.h"
#include "tool/command_line.h"

namespace tpfasm::tool {
namespace {

namespace fs = std::filesystem;
using tpfasm::testing::makeContainer;
using tpfasm::testing::wordsAsBytes;

// What one in-process run leaves behind: the exit status and the full text of both streams.
struct ToolResult {
    int status;
    std::string out;
    std::string err;
};

// Each test gets its own folder holding a small valid shader.bin, and a disassembler whose answer
// it picks through listing_ and status_. Commands run in-process through runTool, so no real
// disassembler is needed.
class DisassembleCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps simultaneous runs of the same test apart; the test name added
        // below makes a leftover folder easy to place.
        std::random_device random;
        dir_ = fs::temp_directory_path() /
               ("tpfasm-disassemble-test-" + std::to_string(random()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // The second word of the SHEX chunk is the program's length in words, itself and the
        // version word included: 2 + two one-word ret instructions = 4. Those two instructions
        // match the two ret lines of listing_, which the checked text depends on.
        write("shader.bin", makeContainer({{"RDEF", ByteBuffer(12, 0x21)},
                                           {"SHEX", wordsAsBytes({0x00010050, 4, 0x0100003E, 0x0100003E})}}));
        // The lambda reads the members when it is called, not here, so a test may change listing_
        // or status_ after SetUp. It ignores the bytes it is given.
        previous_ = platform::setDisassembler(
            [this](const std::uint8_t*, std::size_t, std::uint32_t, std::string& text) {
                // A negative status means failure, and the text is then left untouched.
                if (status_ >= 0) text = listing_;
                return status_;
            });
    }
    void TearDown() override {
        platform::setDisassembler(previous_);
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const ByteBuffer& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Binary mode keeps "\r\n" as it is on disk, so raw and checked files can be told apart.
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ToolResult run(const Arguments& args) {
        std::ostringstream out, err;
        Arguments all{"disassemble"};
        all.insert(all.end(), args.begin(), args.end());
        const int status = runTool(all, out, err);
        return {status, out.str(), err.str()};
    }

    fs::path dir_;
    platform::DisassembleFunction previous_;
    // Has CRLF line ends, trailing blanks and no final newline, so checked and raw output differ
    // in all three.
    std::string listing_ = "//\r\n// Generated  \r\nvs_5_0 \r\nret \r\nret \r\n// Approximately 2 instruction slots used";
    std::int32_t status_ = 0;
};

TEST_F(DisassembleCommand, CheckedTextOnStandardOutput) {
    const ToolResult r = run({path("shader.bin")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "//\n// Generated\nvs_5_0\nret\nret\n// Approximately 2 instruction slots used\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(DisassembleCommand, RawTextAsTheDisassemblerGaveIt) {
    const ToolResult r = run({"--raw", path("shader.bin")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, listing_);
}

TEST_F(DisassembleCommand, WritesTheOutputFile) {
    for (const bool raw : {false, true}) {
        Arguments args{path("shader.bin"), "-o", path("shader.txt")};
        // Here the option comes before the input; FailuresWriteNothing puts it last, so both
        // positions are covered.
        if (raw) args.insert(args.begin(), "--raw");
        const ToolResult r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read("shader.txt"),
                  raw ? listing_ : "//\n// Generated\nvs_5_0\nret\nret\n// Approximately 2 instruction slots used\n");
    }
}

// A line that does not assemble back is named on stderr; the text is
// still the one the batch tool writes.
TEST_F(DisassembleCommand, NamesLinesThatDoNotAssembleBack) {
    // Already has bare "\n" ends and no trailing blanks, so the checked output must equal it byte
    // for byte. The unknown instruction costs only a warning: the status stays 0.
    listing_ = "vs_5_0\nfrobnicate r0.x\nret\n";
    const ToolResult r = run({path("shader.bin")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, listing_);
    EXPECT_NE(r.err.find("shader.bin: warning: line 2 does not assemble back to its tokens: frobnicate r0.x\n"),
              std::string::npos)
        << r.err;
}

TEST_F(DisassembleCommand, UsageErrors) {
    // In order: two inputs, an unknown option, -o without a value, -o with an empty one, -o given
    // twice, an empty input name.
    const Arguments cases[] = {{"-", "-"},
                               {"--bogus", path("shader.bin")},
                               {path("shader.bin"), "-o"},
                               {path("shader.bin"), "-o", ""},
                               {path("shader.bin"), "-o", path("x"), "-o", path("y")},
                               {""}};
    for (const Arguments& args : cases) {
        const ToolResult r = run(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: tpfasm-tool disassemble"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    // Asked-for help goes to standard output with status 0; the same usage text after an error
    // goes to stderr with status 2.
    const ToolResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: tpfasm-tool disassemble"), std::string::npos);
}

// Failures name the file, exit 1 and leave no output file behind.
TEST_F(DisassembleCommand, FailuresWriteNothing) {
    write("empty.bin", makeContainer({}));
    write("short.bin", ByteBuffer(7, 0));
    struct Case {
        std::string input;
        std::int32_t status;
        bool raw;
        std::string message;
    };
    const Case cases[] = {
        {path("missing.bin"), 0, false, "cannot read " + path("missing.bin") + ": "},
        {path("empty.bin"), 0, false, path("empty.bin") + ": cannot be disassembled: not a compiled shader (the container has no chunks)"},
        {path("short.bin"), 0, false,
         path("short.bin") + ": cannot be disassembled: too short for a container header (7 bytes of 32) (status 0x80004005)"},
        {path("shader.bin"), -2147024809, false,
         path("shader.bin") + ": cannot be disassembled: the platform's disassembler refused it (status 0x80070057)"},
        {path("shader.bin"), -2147024809, true,
         path("shader.bin") + ": cannot be disassembled: the platform's disassembler refused it (status 0x80070057)"},
    };
    for (const Case& c : cases) {
        status_ = c.status;
        Arguments args{c.input, "-o", path("out.txt")};
        if (c.raw) args.push_back("--raw");
        const ToolResult r = run(args);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // All cases share out.txt, so a file left by one would also fail those after it.
        EXPECT_FALSE(fs::exists(dir_ / "out.txt")) << c.input;
    }
}

TEST_F(DisassembleCommand, UnwritableOutput) {
    // shader.bin is a regular file, so nothing can be created beneath it; the second path names
    // folders that do not exist.
    const ToolResult r = run({path("shader.bin"), "-o", path("shader.bin/out.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + path("shader.bin/out.txt")), std::string::npos) << r.err;
    const ToolResult s = run({path("shader.bin"), "-o", path("no/such/folder/out.txt")});
    EXPECT_EQ(s.status, 1);
}

TEST_F(DisassembleCommand, FailedStandardOutputIsReported) {
    std::ostringstream out, err;
    // With badbit set beforehand every write to the stream fails. run() makes its own streams,
    // hence the direct call to runTool.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(runTool({"disassemble", path("shader.bin")}, out, err), 1);
    EXPECT_NE(err.str().find("cannot write the standard output"), std::string::npos);
}

}  // namespace
}  // namespace tpfasm::tool
