// tpfasm-tool's command-line conventions: option forms and places, "-" for
// the standard streams, several containers at once, help for every
// subcommand, and messages that give the reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/named_files.h"
#include "support/demo_shaders.h"
#include "support/tool_run.h"
#include "tool/command_line.h"
#include "tool/disassemble_command.h"
#include "tool/subcommands.h"

namespace tpfasm::tool {
namespace {

namespace fs = std::filesystem;
using tpfasm::testing::captureTool;
using tpfasm::testing::demoPixelShader;
using tpfasm::testing::demoShaderPath;
using tpfasm::testing::readFileBytes;
using tpfasm::testing::readDemoShader;
using tpfasm::testing::ToolRun;

// Runs the tool with whole argument lists, mostly through captureTool, and judges it by what a
// user sees: exit status, standard output, standard error and the files left behind. The fixture
// first disassembles one demo shader into text_, and later routes through pipes, folders, links
// and option spellings are compared with that text. Statuses follow one scheme throughout: 0 for
// success, 1 for work that failed, 2 for a command line that is refused. The help tests instead
// walk the table from subcommands(), so a row added there is tested without a change here.
std::string asText(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Gives each test a folder of its own. shader_ is the demo container's path, text_ its
// disassembly, and the folder starts with one entry, shader.txt, which holds text_; tests that
// count the folder's entries rely on that.
class ToolConventions : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name together with a clock reading keeps repeated or parallel runs out of
        // each other's folders.
        dir_ = fs::temp_directory_path() /
               ("tpfasm-conventions-" + std::string(info->name()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir_);
        shader_ = demoShaderPath(demoPixelShader).string();
        const ToolRun text = captureTool({"disassemble", shader_});
        // A fatal failure in SetUp keeps the test body from running, so no test compares against a
        // missing reference text.
        ASSERT_EQ(text.status, 0) << text.err;
        text_ = text.out;
        put("shader.txt", text_);
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail a test that passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the tool can open the file. Binary mode keeps the line ends as given.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return asText(readFileBytes(dir_ / name)); }

    fs::path dir_;
    std::string shader_;
    std::string text_;
};

// Every spelling of the output option, before or after the subcommand.
TEST_F(ToolConventions, OptionFormsAndPlaces) {
    // The value of -o or --output may be the next argument or part of the same one, as in -oNAME
    // and --output=NAME. The last form puts a different option, --raw, ahead of the subcommand;
    // since a raw listing may read differently, the loop asks for a non-empty file and not for
    // text_.
    const Arguments forms[] = {
        {"disassemble", shader_, "-o", path("out.txt")},
        {"-o", path("out.txt"), "disassemble", shader_},
        {"disassemble", "--output=" + path("out.txt"), shader_},
        {"--output", path("out.txt"), "disassemble", shader_},
        {"disassemble", "-o" + path("out.txt"), shader_},
        {"--raw", "disassemble", shader_, "-o", path("out.txt")},
    };
    for (const Arguments& args : forms) {
        // Without this, the file from the previous form would satisfy the check even if the
        // current form wrote nothing.
        fs::remove(dir_ / "out.txt");
        const ToolRun r = captureTool(args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args) << r.err;
        EXPECT_FALSE(read("out.txt").empty()) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
    }
}

// After "--" a name that begins with '-' is a file, and "-" alone always is.
TEST_F(ToolConventions, DoubleDashEndsTheOptions) {
    fs::copy_file(shader_, dir_ / "-odd.bin");
    const fs::path cwd = fs::current_path();
    // The name must reach the tool with '-' as its first character, so it is given relative to the
    // working folder; a full path would not look like an option.
    fs::current_path(dir_);
    const ToolRun r = captureTool({"disassemble", "--", "-odd.bin"});
    // With "--" in front, the subcommand is still recognised as such, and the name after it is
    // still a file.
    const ToolRun before = captureTool({"--", "disassemble", "-odd.bin"});
    const ToolRun without = captureTool({"disassemble", "-odd.bin"});
    // The working folder belongs to the whole process. It is restored before the first expectation
    // and before TearDown removes the folder the process would otherwise stand in.
    fs::current_path(cwd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, text_);
    EXPECT_EQ(before.status, 0) << before.err;
    // "-odd.bin" is -o with the value dd.bin; no container is named, so
    // the (empty) standard input is read.
    EXPECT_EQ(without.status, 1) << without.err;
    EXPECT_NE(without.err.find("<stdin>: cannot be disassembled"), std::string::npos) << without.err;
}

// Sends the same shader through named files and through the standard streams and expects equal
// bytes, in both directions: container to text and text back to container.
TEST_F(ToolConventions, StandardInputAndOutput) {
    const std::string container = asText(readDemoShader(demoPixelShader));
    const ToolRun fromStdin = captureTool({"disassemble", "-"}, container);
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, text_);

    // The assembled container on the standard output is the file's bytes.
    const ToolRun toFile = captureTool({"assemble", path("shader.txt"), shader_, "-o", path("out.cbo")});
    // Fatal, because the comparison with the standard output below reads out.cbo.
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const ToolRun toStdout = captureTool({"assemble", path("shader.txt"), shader_, "-o", "-"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, read("out.cbo"));
    EXPECT_EQ(toStdout.out, container) << "the demo shader comes back identical";

    // assemble takes the text first and the reference container second; either one may be "-", and
    // both places are tried here.
    const ToolRun textFromStdin = captureTool({"assemble", "-", shader_, "-o", "-"}, text_);
    EXPECT_EQ(textFromStdin.out, container) << textFromStdin.err;
    const ToolRun containerFromStdin = captureTool({"assemble", path("shader.txt"), "-", "-o", "-"}, container);
    EXPECT_EQ(containerFromStdin.out, container) << containerFromStdin.err;
    const ToolRun verified = captureTool({"verify", "-"}, container);
    EXPECT_EQ(verified.status, 0);
    EXPECT_EQ(verified.out, "<stdin>: identical\n1 file: 1 identical, 0 differ, 0 not verified\n");

    // One stream cannot supply both the text and the container, so this is a usage error (2) and
    // not a failed assembly (1), and nothing is written.
    const ToolRun twice = captureTool({"assemble", "-", "-", "-o", "-"}, container);
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.out, "");
}

// Lines without an encoding are named by the text's name: "<stdin>" for "-".
TEST_F(ToolConventions, DiagnosticsNameTheStandardInput) {
    const ToolRun r = captureTool({"assemble", "-", shader_, "-o", path("out.cbo")}, text_ + "frobnicate r0.x\n");
    EXPECT_NE(r.err.find("<stdin>:"), std::string::npos) << r.err;
}

// Builds two expectations from single runs: named has a "// NAME" line before each text, as on the
// standard output, while expected has the bare texts, as in the folder, where the file name
// already tells them apart.
TEST_F(ToolConventions, SeveralContainers) {
    std::vector<std::string> names;
    std::string expected, named;
    for (const auto& shader : tpfasm::testing::demoShaders()) {
        names.push_back(demoShaderPath(shader.name).string());
        const ToolRun one = captureTool({"disassemble", names.back()});
        ASSERT_EQ(one.status, 0) << one.err;
        expected += one.out;
        named += "// " + names.back() + "\n" + one.out;
    }
    Arguments args{"disassemble"};
    args.insert(args.end(), names.begin(), names.end());
    const ToolRun toStdout = captureTool(args);
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, named) << "one after another, each after a line naming its container";

    // The folder is made when it is missing, the folders above it too.
    args.push_back("-o");
    // The folder is kept as the last argument, so that the later run can exchange it through
    // args.back() and leave the rest of the command line alone.
    args.push_back(path("texts/all"));
    const ToolRun toFolder = captureTool(args);
    EXPECT_EQ(toFolder.status, 0) << toFolder.err;
    EXPECT_EQ(toFolder.out, "");
    std::string inFolder;
    // Reading in the order of the arguments makes the joined files comparable with expected; a
    // header line in any of them would break the equality.
    for (const std::string& name : names) inFolder += read("texts/all/" + textNameInFolder(name));
    EXPECT_EQ(inFolder, expected);

    // A file where the folder would be is no folder: nothing is written.
    args.back() = path("shader.txt");
    const ToolRun onFile = captureTool(args);
    EXPECT_EQ(onFile.status, 1);
    EXPECT_NE(onFile.err.find("cannot make the folder " + path("shader.txt") + ": "), std::string::npos) << onFile.err;
    // The refused run must leave the file that stood in the folder's place as it was.
    EXPECT_EQ(read("shader.txt"), text_);
}

// -o with one container: a folder that exists, or a name that ends with a
// separator (made when missing), gets NAME.txt; any other name is the file.
TEST_F(ToolConventions, OneContainerIntoAFolder) {
    // Only "there" exists beforehand. "made" and "made/here" do not, so the third case needs both
    // levels to be created.
    fs::create_directory(dir_ / "there");
    const std::string textName = textNameInFolder(shader_);
    struct Case {
        std::string output, written;
    };
    // Each row pairs the value of -o with the file that must appear. "there" is a folder already
    // and gets NAME.txt with or without the slash; "plain" neither exists nor ends with a
    // separator, so it becomes the text file itself.
    const Case cases[] = {
        {path("there"), "there/" + textName},
        {path("there") + "/", "there/" + textName},
        {path("made/here") + "/", "made/here/" + textName},
        {path("plain"), "plain"},
    };
    for (const Case& c : cases) {
        const ToolRun r = captureTool({"disassemble", shader_, "-o", c.output});
        EXPECT_EQ(r.status, 0) << c.output << r.err;
        EXPECT_EQ(read(c.written), text_) << c.output;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(fs::is_regular_file(dir_ / "plain"));
}

// No file named: the standard input is read, as by other tools of the
// kind; a terminal there cannot give a compiled shader, only a text.
TEST_F(ToolConventions, NoFileNamedReadsTheStandardInput) {
    const std::string container = asText(readDemoShader(demoPixelShader));
    const ToolRun disassembled = captureTool({"disassemble"}, container);
    EXPECT_EQ(disassembled.status, 0) << disassembled.err;
    EXPECT_EQ(disassembled.out, text_);
    // The 2 belongs to -j and is not taken for a container's name, so the command still counts as
    // naming no file.
    const ToolRun verified = captureTool({"verify", "-j", "2"}, container);
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_EQ(verified.out, "<stdin>: identical\n1 file: 1 identical, 0 differ, 0 not verified\n");
    const ToolRun checked = captureTool({"check"}, text_);
    EXPECT_EQ(checked.status, 0) << checked.err;
    const ToolRun slip = captureTool({"check"}, text_ + "frobnicate r0.x\n");
    EXPECT_EQ(slip.status, 1);
    EXPECT_NE(slip.err.find("<stdin>:"), std::string::npos) << slip.err;

    // runTool is called directly because its last argument says whether the standard input is a
    // terminal. The stream does hold a good container, so status 2 comes from that flag and not
    // from empty input.
    for (const std::string command : {"disassemble", "verify"}) {
        std::istringstream in(container);
        std::ostringstream out, err;
        EXPECT_EQ(runTool({command}, in, out, err, true), 2) << command;
        EXPECT_NE(err.str().find("needs CONTAINER (the standard input is a terminal)"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // With the same flag set, check accepts the input, because a text can be typed.
    std::istringstream typed(text_);
    std::ostringstream out, err;
    EXPECT_EQ(runTool({"check"}, typed, out, err, true), 0) << err.str();
}

// One container that fails does not stop the others; two that would
// share a text name do not overwrite each other.
TEST_F(ToolConventions, SeveralContainersWithFailures) {
    // Both folders get an x.bin, so both containers ask for the text name x.txt in the same output
    // folder.
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    fs::create_directories(dir_ / "texts");
    fs::copy_file(shader_, dir_ / "a" / "x.bin");
    fs::copy_file(shader_, dir_ / "b" / "x.bin");
    // The missing file comes first, which shows that the run goes on after a failure. a/x.bin then
    // takes x.txt, and b/x.bin is refused by name.
    const ToolRun r = captureTool({"disassemble", path("missing.bin"), path("a/x.bin"), path("b/x.bin"), "-o", path("texts")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read " + path("missing.bin") + ": " + platform::systemMessage(ENOENT)), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(path("b/x.bin") + ": not written"), std::string::npos) << r.err;
    // Both containers are copies of one shader, so this shows that x.txt is complete; which of the
    // two was refused is told by the message checked above.
    EXPECT_EQ(read("texts/x.txt"), text_);
    // A backslash separates folders here on every platform, since this expectation is not limited
    // to Windows.
    EXPECT_EQ(textNameInFolder("C:\\cache\\0123-00.bin"), "0123-00.txt");
    // The dot in the folder's name is not an extension: only the last part of the path loses its
    // ending, and a name without one just gains .txt.
    EXPECT_EQ(textNameInFolder("dir.v2/noext"), "noext.txt");

    // "-" has no file name to make a text name from, so among several containers bound for a
    // folder it is refused as a usage error.
    const ToolRun stdinToFolder = captureTool({"disassemble", "-", shader_, "-o", path("texts")});
    EXPECT_EQ(stdinToFolder.status, 2);
}

// Every row of the table answers --help with its usage, its arguments, its
// exit statuses and an example.
TEST(ToolHelp, EverySubcommandExplainsItself) {
    for (const Subcommand& row : subcommands()) {
        SCOPED_TRACE(row.name);
        // Asks for help after the subcommand and before it; both orders must give the same kind of
        // answer.
        for (const Arguments& args : {Arguments{row.name, "--help"}, Arguments{"--help", row.name}}) {
            const ToolRun r = captureTool(args);
            EXPECT_EQ(r.status, 0);
            // Position 0 means that the usage line opens the output, with nothing printed before
            // it.
            EXPECT_EQ(r.out.find("usage: tpfasm-tool " + row.usage + "\n"), 0u) << r.out;
            EXPECT_NE(r.out.find("Exit status:"), std::string::npos);
            EXPECT_NE(r.out.find("Example"), std::string::npos);
            EXPECT_NE(r.out.find("--help"), std::string::npos);
            for (const OptionSpec& option : row.options) EXPECT_NE(r.out.find(option.name), std::string::npos);
        }
        // The general help repeats each usage on a line of its own, indented by two spaces.
        const ToolRun tool = captureTool({"--help"});
        EXPECT_NE(tool.out.find("  " + row.usage + "\n"), std::string::npos);
    }
}

// The man page describes every row of the table, each option with it.
TEST(ToolHelp, TheManPageKnowsEverySubcommand) {
    const std::string page = asText(readFileBytes(fs::path(TPFASM_SOURCE_DIR) / "man" / "tpfasm-tool.1"));
    // Stops here if the page is empty, before the loop reports a failure for each subcommand and
    // option.
    ASSERT_FALSE(page.empty());
    for (const Subcommand& row : subcommands()) {
        // The line break after the name makes the match exact at its end: a longer name that
        // begins the same way does not count.
        EXPECT_NE(page.find(".B " + row.name + "\n"), std::string::npos)
            << "man/tpfasm-tool.1 does not describe the subcommand " << row.name;
        for (const OptionSpec& option : row.options) {
            std::string escaped;
            // In the page's source a hyphen of an option is written as a backslash and a hyphen,
            // so --help is searched for as \-\-help.
            for (char c : option.name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(page.find(escaped), std::string::npos)
                << "man/tpfasm-tool.1 does not name the option " << option.name << " of " << row.name;
        }
    }
}

// In order: a value for an option that takes none, an empty value, the output named twice in two
// spellings, an unknown option, and an option with no subcommand. No a.bin is created, yet the
// status is 2 and not 1: the command line is judged before a file is read.
TEST(ToolUsageErrors, OptionFormsThatAreWrong) {
    const Arguments cases[] = {
        {"disassemble", "--raw=yes", "a.bin"},     {"disassemble", "a.bin", "--output="},
        {"disassemble", "a.bin", "-o", "x", "--output=y"}, {"--frobnicate"},
        {"-o", "x"},
    };
    for (const Arguments& args : cases) {
        const ToolRun r = captureTool(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: tpfasm-tool"), std::string::npos) << r.err;
    }
}

#ifndef _WIN32
// A pipe, a device and a link as outputs: written as the user named them.
TEST_F(ToolConventions, OutputsThatAreNoPlainFiles) {
    const ToolRun toNull = captureTool({"disassemble", shader_, "-o", "/dev/null"});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    EXPECT_TRUE(fs::exists("/dev/null"));

    put("target.txt", "old");
    // The mode 0640 is set explicitly so that the check below can tell whether writing through the
    // link kept the target's permissions.
    fs::permissions(dir_ / "target.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(dir_ / "target.txt", dir_ / "link.txt");
    const ToolRun throughLink = captureTool({"disassemble", shader_, "-o", path("link.txt")});
    EXPECT_EQ(throughLink.status, 0) << throughLink.err;
    // The text must go into the link's target. Putting a new file in the link's place would leave
    // target.txt with "old" and turn link.txt into a plain file.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_EQ(read("target.txt"), text_);
    EXPECT_EQ(fs::status(dir_ / "target.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The three entries are shader.txt from SetUp, target.txt and link.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 3) << "no temporary left";
}

// A failed write keeps the file that was there, and leaves nothing new:
// here the process may write no file longer than 64 bytes.
TEST_F(ToolConventions, FailedWriteKeepsThePreviousFile) {
    put("kept.txt", "previous");
    struct rlimit limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards without privileges.
    struct rlimit small = limit;
    small.rlim_cur = 64;
    // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit fails with
    // EFBIG, which the tool can report.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so only the two runs happen under it; their results
    // are judged after the limit and the handler are back.
    const ToolRun tooLong = captureTool({"disassemble", shader_, "-o", path("kept.txt")});
    const ToolRun tooLongNew = captureTool({"disassemble", shader_, "-o", path("new.txt")});
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_NE(tooLong.err.find("cannot write " + path("kept.txt") + ": " + std::strerror(EFBIG)), std::string::npos)
        << tooLong.err;
    EXPECT_EQ(read("kept.txt"), "previous");
    EXPECT_EQ(tooLongNew.status, 1);
    EXPECT_FALSE(fs::exists(dir_ / "new.txt"));
    // The two entries are shader.txt from SetUp and kept.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 2) << "no temporary left";

    fs::create_directory(dir_ / "locked");
    const ToolRun intoLocked = captureTool({"disassemble", shader_, "-o", path("locked/new.txt")});
    // Without write permission on the folder no new entry can be made in it. The run before this
    // one succeeded in the same folder, so the permission is the only difference.
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const ToolRun r = captureTool({"disassemble", shader_, "-o", path("locked/other.txt")});
    // Write permission has to return before TearDown, which could not remove the folder's contents
    // otherwise.
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
    EXPECT_EQ(intoLocked.status, 0);
    // Root is not held back by permission bits, so the refusal is expected only of other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string(": ") + std::strerror(EACCES)), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "locked" / "other.txt"));
    }
    // Writes to /dev/full fail with ENOSPC. The call goes below the tool to the platform layer,
    // whose reason is the bare system message without the file's name.
    const platform::NamedWrite full = platform::writeNamedFile("/dev/full", "x", 1);
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.reason, std::strerror(ENOSPC));
    EXPECT_TRUE(fs::exists("/dev/full"));
}
#endif

}  // namespace
}  // namespace tpfasm::tool
