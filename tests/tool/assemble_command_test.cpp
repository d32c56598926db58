/*
 * Runs the assemble and check commands of tpfasm-tool inside the test process and judges them by
 * exit status, by the text on the two streams and by the files left on disk. The AssembleCommand
 * fixture lays down a reference container as shader.bin; a test then writes a text as shader.asm,
 * runs the tool and looks at out.cbo. The statuses expected here are 0 for success, 1 for a fault
 * in the inputs or the output, and 2 for a malformed command line. Many expectations pin whole
 * messages, so a change of wording in the tool has to be made here too. The suites at the end work
 * on arguments alone and need no folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "container/make_container.h"
#include "rebuild/rebuild.h"
#include "support/demo_shaders.h"
#include "support/tool_run.h"
#include "tool/command_line.h"

namespace tpfasm::tool {
namespace {

using testing::captureTool;
using testing::ToolRun;

namespace fs = std::filesystem;
using tpfasm::testing::makeContainer;
using tpfasm::testing::wordsAsBytes;

// A folder of its own for every test, removed afterwards.
class AssembleCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random number keeps parallel runs of the same test apart, and the test's name shows
        // whose folder it is if one is left behind.
        dir_ = fs::temp_directory_path() /
               ("tpfasm-tool-test-" + std::to_string(random()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder must exist before the first write(), because an ofstream creates files but no
        // folders.
        fs::create_directories(dir_);
        // The SHEX chunk holds the single instruction that the tests see counted as kept from the
        // reference. The other two chunks are filler; STAT is there to be named when an edit makes
        // the tool rebuild it.
        container_ = makeContainer({{"RDEF", ByteBuffer(12, 0x21)},
                                    {"SHEX", wordsAsBytes({0x50, 3, 0x0100003E})},
                                    {"STAT", ByteBuffer(8, 0x43)}});
        write("shader.bin", container_);
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const ByteBuffer& bytes) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the tool, running in the same process, opens it. Binary mode keeps "\n"
        // as one byte on Windows, which the exact comparisons rely on.
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const {
        write(name, ByteBuffer(text.begin(), text.end()));
    }
    ByteBuffer read(const std::string& name) const {
        // A missing file gives an empty buffer, not an exception, so comparing it with expected
        // bytes fails as an ordinary mismatch.
        std::ifstream in(dir_ / name, std::ios::binary);
        return ByteBuffer(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces shader.asm and runs the tool with shader.bin as reference and out.cbo as output;
    // `extra` goes after them. Files persist between calls in one test: a later call can use the
    // text an earlier one wrote, and an out.cbo already there may come from an earlier run.
    ToolRun assemble(const std::string& text, std::vector<std::string> extra = {}) {
        write("shader.asm", text);
        Arguments args = {"assemble", path("shader.asm"), path("shader.bin"), "-o", path("out.cbo")};
        args.insert(args.end(), extra.begin(), extra.end());
        return captureTool(args);
    }

    fs::path dir_;
    // The bytes first written as shader.bin, kept in memory so that tests can compute the expected
    // result from them and show that the file was not altered.
    ByteBuffer container_;
};

// Assembles to the same single instruction the fixture's container holds, so a plain run keeps
// that one and assembles none. The model line comes third, after two comment lines.
const std::string goodText = "//\n// header\nps_5_0\nret\n";

TEST_F(AssembleCommand, WritesTheRebuiltContainer) {
    ToolRun r = assemble(goodText);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The expected bytes come from the library call on the same inputs, so this checks that the
    // command passes text and container through unchanged, not that the encoding itself is right.
    EXPECT_EQ(read("out.cbo"), rebuildShaderChunk(ByteBuffer(goodText.begin(), goodText.end()), container_));
}

// The summary: on the standard output, or beside a container written
// there on the error stream.
TEST_F(AssembleCommand, SaysHowManyInstructionsWereKept) {
    // The ret matches the reference and is kept, while the added nop has to be assembled: one of
    // each. The instructions now differ from the reference, and STAT is listed as rebuilt.
    ToolRun edit = assemble("ps_5_0\nnop\nret\n");
    EXPECT_EQ(edit.status, 0) << edit.err;
    EXPECT_EQ(edit.out, path("out.cbo") +
                            ": 1 instruction kept from the reference, 1 assembled from the text; chunks rebuilt "
                            "from the text: STAT\n");
    // With --from-text even a ret equal to the reference's counts as assembled, so the counts turn
    // into 0 and 1.
    ToolRun fromText = assemble(goodText, {"--from-text"});
    EXPECT_EQ(fromText.out, path("out.cbo") + ": 0 instructions kept from the reference, 1 assembled from the text\n");
    // shader.asm still holds goodText from the call above. Without --from-text its ret is kept
    // again, and standard output must hold the container's bytes and nothing else.
    ToolRun toStdout = captureTool({"assemble", path("shader.asm"), path("shader.bin"), "-o", "-"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.err, "<stdout>: 1 instruction kept from the reference, 0 assembled from the text\n");
    EXPECT_EQ(ByteBuffer(toStdout.out.begin(), toStdout.out.end()),
              rebuildShaderChunk(ByteBuffer(goodText.begin(), goodText.end()), container_));
}

TEST_F(AssembleCommand, OptionsInAnyOrder) {
    write("shader.asm", goodText);
    ToolRun r = captureTool({"assemble", "--strict", "-o", path("out.cbo"), path("shader.asm"), path("shader.bin")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "out.cbo"));
}

// --permissive tells every finding as a warning with its caret, and says
// how many lines the container was written without.
TEST_F(AssembleCommand, PermissiveNamesLinesWithoutEncodingAsWarnings) {
    // The faulty line is the third and is indented by two spaces, hence 3:3. The echoed line keeps
    // its indentation and its comment so that the caret falls under the word. The blank line and
    // the comment line have nothing to assemble and are not counted as left out.
    ToolRun r = assemble("//\nps_5_0\n  no_such_instruction r0.x  // why\n\n  // fine\nret\n", {"--permissive"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, path("shader.asm") +
                         ":3:3: warning: unknown instruction 'no_such_instruction'\n"
                         "  no_such_instruction r0.x  // why\n"
                         "  ^~~~~~~~~~~~~~~~~~~\n"
                         "tpfasm-tool: 1 warning; " + path("out.cbo") +
                         " written as the lenient rules read the text, and 1 line was not assembled\n");
    EXPECT_TRUE(fs::exists(dir_ / "out.cbo"));

    // Lines that assembled, though not as written, are no lines left out;
    // a block never closed leaves out every line after its opening.
    struct Case {
        std::string text, summary;
    };
    const Case cases[] = {
        {"ps_5_0\nret junk\n", "1 warning; " + path("out.cbo") + " written as the lenient rules read the text\n"},
        {"ps_5_0\nfrob\nfrob\nret\n", "2 warnings; " + path("out.cbo") +
                                        " written as the lenient rules read the text, and 2 lines were not assembled\n"},
        {"ps_5_0\nret\ndcl_immediateConstantBuffer { { 1.0, 0, 0, 0},\n  // a comment\n{ 0, 0, 0, 0},\nret\n",
         "1 warning; " + path("out.cbo") + " written as the lenient rules read the text, and 3 lines were not assembled\n"},
    };
    for (const Case& c : cases) {
        ToolRun lenient = assemble(c.text, {"--permissive"});
        EXPECT_EQ(lenient.status, 0) << c.text << lenient.err;
        // Only the end is compared, because the warnings themselves come before the summary.
        EXPECT_TRUE(lenient.err.ends_with("tpfasm-tool: " + c.summary)) << lenient.err;
    }
    EXPECT_EQ(assemble(goodText, {"--permissive"}).err, "") << "nothing to say about a clean text";
}

// Each fault is one message that says what to mend, and nothing follows
// from it (not the read-back of a container that is not written).
TEST_F(AssembleCommand, DiagnosticsSayTheLikelyFix) {
    struct Case {
        std::string text, told;
    };
    const Case cases[] = {
        {"ps_5_0\ndcl_temps 1\nmov r0.x r0.y\nret\n",
         ":3:10: error: expected ',' before 'r0.y'\nmov r0.x r0.y\n         ^~~~\n"},
        {"ps_5_0\ndcl_temps 1\nif_nz r0.x\n  mov r0.x, l(0)\nret\n",
         ":3:1: error: 'if_nz r0.x' is never closed: expected endif before 'ret' at line 5\nif_nz r0.x\n^~~~~\n"},
        {"ps_5_0\nps_5_0\nret\n",
         ":2:1: error: a second shader-model line: the program is ps_5_0 from line 1; this line is not assembled\n"
         "ps_5_0\n^~~~~~\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = assemble(c.text);
        EXPECT_EQ(r.status, 1);
        // The whole error stream is compared, so any further message caused by the same fault
        // would fail the test.
        EXPECT_EQ(r.err, path("shader.asm") + c.told + "tpfasm-tool: 1 error; " + path("out.cbo") +
                             " not written (--permissive writes what the lenient rules give)\n");
    }
}

// Errors are the default; --strict is its name. Every error is listed.
TEST_F(AssembleCommand, ErrorsWriteNothing) {
    for (const Arguments& extra : {Arguments{}, Arguments{"--strict"}}) {
        // An output from before must survive a failed run byte for byte, so it is neither
        // truncated nor removed. It is written afresh for each round.
        write("out.cbo", std::string("previous"));
        ToolRun r = assemble("ps_5_0\ndcl_temps 2\nno_such_instruction\nmov r0.x, r1.q\nret\n", extra);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(path("shader.asm") + ":3:1: error: unknown instruction 'no_such_instruction'\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(path("shader.asm") + ":4:14: error: bad swizzle 'q'"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("2 errors; " + path("out.cbo") + " not written"), std::string::npos) << r.err;
        EXPECT_EQ(read("out.cbo"), ByteBuffer({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
    }
}

// check: the same errors, nothing written; a clean text says nothing.
TEST_F(AssembleCommand, CheckTellsErrorsAndWritesNothing) {
    write("shader.asm", std::string("ps_5_0\ndcl_temps 1\nmov r1.x, l(1.000000)\nret\n"));
    ToolRun bad = captureTool({"check", path("shader.asm"), path("shader.bin")});
    EXPECT_EQ(bad.status, 1);
    // Position 0 means the output begins with this message; what follows it is left open.
    EXPECT_EQ(bad.err.find(path("shader.asm") + ":3:5: error: r1 is not declared: dcl_temps 1 declares only r0\n"
                                                 "mov r1.x, l(1.000000)\n"
                                                 "    ^~\n"),
              0u)
        << bad.err;
    write("shader.asm", goodText);
    // The container is optional for check. A third path is a usage error, status 2, whether or not
    // such a file exists.
    ToolRun good = captureTool({"check", path("shader.asm")});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.err, "");
    EXPECT_EQ(good.out, "");
    EXPECT_EQ(captureTool({"check", path("shader.asm"), path("shader.bin"), path("third")}).status, 2);
}

// Without a shader-model line the container would not read back: nothing
// is written, --permissive or not. The missing line is the one fault told;
// --permissive, which would write, tells why it does not.
TEST_F(AssembleCommand, TextWithoutModelLine) {
    for (const Arguments& extra : {Arguments{}, Arguments{"--permissive"}}) {
        ToolRun r = assemble("// only a comment\n", extra);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("missing shader-model line"), std::string::npos) << r.err;
        // Compares two truths: the read-back message must be present with --permissive and absent
        // without it.
        EXPECT_EQ(r.err.find("does not read back") != std::string::npos, !extra.empty()) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.cbo"));
    }
}

TEST_F(AssembleCommand, BadContainersAreNamedAndNothingIsWritten) {
    // Four ways to be bad: an empty file, 40 bytes of 0xFF, the good container without its last
    // byte, and one whose only chunk is RDEF, so that it has no SHEX. Only the file is replaced;
    // container_ keeps the good bytes.
    for (const ByteBuffer& bad : {ByteBuffer{}, ByteBuffer(40, 0xFF), ByteBuffer(container_.begin(), container_.end() - 1),
                                  makeContainer({{"RDEF", ByteBuffer(4)}})}) {
        write("shader.bin", bad);
        ToolRun r = assemble(goodText);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(path("shader.bin")), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("assembler: Bad shader binary"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.cbo"));
    }
}

TEST_F(AssembleCommand, UnreadableInputsAreNamed) {
    write("shader.asm", goodText);
    struct Case {
        std::string text, container, missing;
    };
    // Each case has one missing input while the other exists, so the message must name the right
    // one. A file that cannot be read gives status 1, not the 2 of a usage error.
    for (const Case& c : {Case{path("missing.asm"), path("shader.bin"), path("missing.asm")},
                          Case{path("shader.asm"), path("missing.bin"), path("missing.bin")}}) {
        ToolRun r = captureTool({"assemble", c.text, c.container, "-o", path("out.cbo")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot read " + c.missing), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.cbo"));
    }
}

TEST_F(AssembleCommand, UnwritableOutputIsNamed) {
    write("shader.asm", goodText);
    // The parent folder does not exist, and the tool is expected to report that rather than create
    // it.
    const std::string nowhere = path("no-such-folder/out.cbo");
    ToolRun r = captureTool({"assemble", path("shader.asm"), path("shader.bin"), "-o", nowhere});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + nowhere), std::string::npos) << r.err;
}

// An input is never written over: not by its own name, another spelling
// of it, a hard link or a symbolic link to it.
TEST_F(AssembleCommand, NeverWritesOverAnInput) {
    write("shader.asm", goodText);
    fs::create_hard_link(dir_ / "shader.bin", dir_ / "hard.bin");
    // Comparing path strings would miss the spelling with "." in it, and even resolved paths would
    // miss the hard link, which is a second name for the same file. The check has to ask whether
    // two names lead to one file.
    std::vector<std::string> outputs = {path("shader.asm"), path("shader.bin"), (dir_ / "." / "shader.bin").string(),
                                        path("hard.bin")};
    std::error_code noLinks;  // Windows may not allow symbolic links
    fs::create_symlink(dir_ / "shader.asm", dir_ / "soft.asm", noLinks);
    if (!noLinks) outputs.push_back(path("soft.asm"));
    const ByteBuffer text = read("shader.asm");
    for (const std::string& output : outputs) {
        ToolRun r = captureTool({"assemble", path("shader.asm"), path("shader.bin"), "-o", output});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_NE(r.err.find("an input is never written over"), std::string::npos) << r.err;
        // Both inputs are read back after every attempt, since writing through a link would show
        // up in the file it shares.
        EXPECT_EQ(read("shader.asm"), text);
        EXPECT_EQ(read("shader.bin"), container_);
    }
    // The same rule holds for disassemble, whose only input here is the container.
    ToolRun d = captureTool({"disassemble", path("shader.bin"), "-o", path("hard.bin")});
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(read("shader.bin"), container_);
}

#ifndef _WIN32
// On Linux a name is taken as given: no other case of it is read or
// written over.
TEST_F(AssembleCommand, NamesAreTakenExactly) {
    write("shader.asm", goodText);
    // This has to come before the next run, which creates SHADER.BIN; after that the name could be
    // read.
    ToolRun missing = captureTool({"assemble", path("shader.asm"), path("SHADER.BIN"), "-o", path("out.cbo")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read " + path("SHADER.BIN")), std::string::npos) << missing.err;
    ToolRun other = captureTool({"assemble", path("shader.asm"), path("shader.bin"), "-o", path("SHADER.BIN")});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(read("shader.bin"), container_);
    EXPECT_TRUE(fs::exists(dir_ / "SHADER.BIN"));
}
#endif

// A device that accepts the open and fails every write.
TEST_F(AssembleCommand, FailedWriteIsNoSuccess) {
    // Small outputs can sit in a stream's buffer, so a full device may show itself only when the
    // stream is flushed or closed. The tool must notice a failure that late too.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    write("shader.asm", goodText);
    ToolRun r = captureTool({"assemble", path("shader.asm"), path("shader.bin"), "-o", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write /dev/full"), std::string::npos) << r.err;
    // The device must still be there: cleaning up after a failed write must not delete an output
    // that is no ordinary file.
    EXPECT_TRUE(fs::exists("/dev/full"));
}

// The demo's pairs: each text assembles into its container exactly, with
// no warning.
TEST_F(AssembleCommand, DemoPairs) {
    for (const auto& shader : tpfasm::testing::demoShaders()) {
        SCOPED_TRACE(shader.name);
        const fs::path text = tpfasm::testing::demoFolder() / shader.source;
        const fs::path container = tpfasm::testing::demoShaderPath(shader.name);
        // The container serves both as reference and as expected result, so a text that disagrees
        // with it anywhere shows up as differing bytes or as a message.
        ToolRun r = captureTool({"assemble", text.string(), container.string(), "-o", path("out.cbo")});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(read("out.cbo"), tpfasm::testing::readFileBytes(container));
    }
}

struct UsageCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits, as GoogleTest requires.
    const char* name;
    Arguments args;
};

class ToolUsage : public ::testing::TestWithParam<UsageCase> {};

// The paths a, b and c in the cases need not exist: the command line must be refused with status 2
// before a missing file could give status 1.
TEST_P(ToolUsage, IsAUsageError) {
    ToolRun r = captureTool(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: tpfasm-tool"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ToolUsage,
    ::testing::Values(UsageCase{"Nothing", {}}, UsageCase{"UnknownCommand", {"frobnicate"}},
                      UsageCase{"AssembleAlone", {"assemble"}},
                      UsageCase{"NoOutput", {"assemble", "a", "b"}},
                      UsageCase{"OutputWithoutName", {"assemble", "a", "b", "-o"}},
                      UsageCase{"OutputTwice", {"assemble", "a", "b", "-o", "o", "-o", "p"}},
                      UsageCase{"ThreePaths", {"assemble", "a", "b", "c", "-o", "o"}},
                      UsageCase{"UnknownOption", {"assemble", "a", "b", "-o", "o", "--fast"}},
                      UsageCase{"EmptyPath", {"assemble", "", "b", "-o", "o"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolInformation, HelpAndVersion) {
    ToolRun help = captureTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("assemble [--permissive] [--from-text] TEXT [CONTAINER] -o OUTPUT"), std::string::npos);
    EXPECT_EQ(help.err, "");

    // The version is also told when -V follows a subcommand, without the arguments that subcommand
    // would otherwise need.
    for (const Arguments& args : {Arguments{"--version"}, Arguments{"-V"}, Arguments{"verify", "-V"}}) {
        ToolRun version = captureTool(args);
        EXPECT_EQ(version.status, 0) << args.back();
        EXPECT_EQ(version.out, std::string("tpfasm-tool ") + TPFASM_VERSION + "\n");
    }

    // Help wins over the missing TEXT and output, which without --help are a usage error, as in
    // the AssembleAlone case.
    ToolRun assembleHelp = captureTool({"assemble", "--help"});
    EXPECT_EQ(assembleHelp.status, 0);
    EXPECT_EQ(assembleHelp.out.find("usage: tpfasm-tool assemble [--permissive] [--from-text] TEXT [CONTAINER] -o OUTPUT\n"),
              0u);
    for (const char* part : {"--permissive", "--strict", "--from-text", "-o OUTPUT, --output=OUTPUT", "Arguments:", "Exit status:", "Example:"})
        EXPECT_NE(assembleHelp.out.find(part), std::string::npos) << part;
}

// The other subcommands get the arguments after their name and the same
// streams.
TEST(ToolDispatch, SubcommandsGetTheirArguments) {
    // The list holds string literals; taking each as a std::string lets it be joined to the usage
    // text below.
    for (const std::string command : {"disassemble", "verify"}) {
        ToolRun r = captureTool({command, "--frobnicate"});
        EXPECT_EQ(r.status, 2) << command;
        // The usage line names the subcommand, which shows that the option was refused there and
        // not by the general usage message.
        EXPECT_NE(r.err.find("usage: tpfasm-tool " + command), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace tpfasm::tool
