// The batch run on temporary game folders, with fake steps: what it prints,
// byte for byte, and what it writes where.
#include "check/file_context.h"
#include "driver/batch_run.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/named_files.h"
#include "platform/relative_path.h"
#include "platform/temp_folder.h"
#include "support/corpus.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

namespace fs = std::filesystem;

// Copies byte for byte through the range constructor, so a zero byte inside the buffer does not
// cut the string short.
std::string text(const ByteBuffer& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

ByteBuffer bytes(const std::string& s) {
    return ByteBuffer(s.begin(), s.end());
}

// The name of the i-th compiled shader of a cache: 16 hex digits, "-", 2.
std::string cacheName(int i, const char* extension = "bin") {
    // For i = 1 the number is 0x1001 and the name is "0000000000001001-00.bin". The width holds
    // for the number alone, so "-00." is not padded.
    std::ostringstream name;
    name << std::hex << std::setw(16) << std::setfill('0') << (0x1000 + i) << "-00." << extension;
    return name.str();
}

// What a fake rebuild hands back.
RebuildResult rebuiltAs(ByteBuffer container) {
    RebuildResult result;
    result.container = std::move(container);
    return result;
}

std::string dots(int count) {
    return std::string(count, '.');
}

// Runs the batch in a fresh temporary folder with fake steps in place of the real work. The fakes
// build their output from their input, so the contents of a .txt or .cbo tell which source and
// which container reached the step. A test puts its files, may replace a fake, calls run() and
// then compares the two streams, the files and the call records.
class BatchRun : public tpfasm::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // Fakes that show in the files what went in.
        steps_.disassembleAndCheck = [](const ByteBuffer& container, ByteBuffer& out, FileContext&) {
            out = bytes("text of " + text(container));
            return std::int32_t(0);
        };
        // The result reads "[source|container]". The sources are also kept in the order of the
        // calls, which shows which texts the second pass took and when.
        steps_.rebuildShaderChunk = [this](const ByteBuffer& source, ByteBuffer container, FileContext&) {
            rebuilt_.push_back(text(source));
            return rebuiltAs(bytes("[" + text(source) + "|" + text(container) + "]"));
        };
        // The result is read when the step is called, not when the fake is set up, so a test can
        // change tableResult_ between two runs.
        steps_.writeEncodingTable = [this] {
            ++tables_;
            return tableResult_;
        };
    }

    // Empties both streams first, so a second run in the same test is compared alone. rebuilt_ and
    // tables_ are not reset and add up over the runs of one test.
    int run() {
        console_.str("");
        errors_.str("");
        return runBatch(root(), steps_, console_, errors_);
    }
    std::string file(const std::string& relative) const {
        return tpfasm::testing::readFileText(root_ / relative);
    }
    bool has(const std::string& relative) const { return fs::exists(root_ / relative); }

    BatchSteps steps_;
    std::vector<std::string> rebuilt_;
    int tables_ = 0;
    platform::WriteResult tableResult_ = platform::WriteResult::ok;
    std::ostringstream console_;
    std::ostringstream errors_;
};

// The folder has no game list, so the run takes the working directory and prints its full path.
// Each of the three passes still ends its row with a newline although it has no files. The
// encoding table is written even so.
TEST_F(BatchRun, AFolderWithNeitherSubfolderPrintsItsNameAndThreeEmptyLines) {
    EXPECT_EQ(run(), exitCompleted);
    EXPECT_EQ(console_.str(), root() + ":\n\n\n\n");
    EXPECT_EQ(errors_.str(), "");
    EXPECT_EQ(tables_, 1);
}

class DotRow : public BatchRun, public ::testing::WithParamInterface<int> {};

TEST_P(DotRow, APassOfNFilesPrintsAtMost49Dots) {
    const int n = GetParam();
    for (int i = 0; i < n; ++i) put("ShaderCache/" + cacheName(i), std::to_string(i));
    ASSERT_EQ(run(), exitCompleted);
    // The first file gives no dot and the row stops at 49: 1 file gives 0 dots, 2 give 1, 50 give
    // 49, and 51 would give 50 but are held at 49.
    const int expected = n == 0 ? 0 : std::min(n - 1, 49);
    const std::string row = n == 0 ? "" : dots(expected);
    const std::string bin = n == 0 ? "" : "bin->asm: " + row;
    const std::string cbo = n == 0 ? "" : "asm->cbo: " + row;
    // A pass without files prints not even its label, just the newline. The last newline is the
    // row of the validation pass, which has no folder to look in here.
    EXPECT_EQ(console_.str(), root() + ":\n" + bin + "\n" + cbo + "\n\n");
    // The limit is on the dots and not on the work: with 51 files all 51 are rebuilt.
    EXPECT_EQ(int(rebuilt_.size()), n);
}

// 50 is the largest count that still gives a dot for each file after the first; 51 is the first
// one where the limit cuts the row.
INSTANTIATE_TEST_SUITE_P(Counts, DotRow, ::testing::Values(0, 1, 2, 50, 51),
    tpfasm::testing::namedBy([](const auto& c) { return std::string(std::to_string(c) + " files"); }));

// A stream buffer that keeps what had been written at each flush: what a
// terminal would show by then.
class FlushedText : public std::stringbuf {
public:
    std::string shown;

protected:
    // std::ostream::flush ends up here. The base class does nothing at this point, so text that
    // was written but not flushed stays out of shown.
    int sync() override {
        shown = str();
        return 0;
    }
};

TEST_F(BatchRun, EachDotReachesTheConsoleBeforeTheNextFile) {
    for (int i = 0; i < 4; ++i) put("ShaderCache/" + cacheName(i), std::to_string(i));
    FlushedText flushed;
    std::ostream console(&flushed);
    std::vector<std::string> seen;  // the console as each shader's work starts
    // Replaces the fixture's fake with one that takes a copy of the flushed text before it does
    // its work. It holds references to locals, which is sound because runBatch returns before they
    // go.
    steps_.disassembleAndCheck = [&](const ByteBuffer&, ByteBuffer& out, FileContext&) {
        seen.push_back(flushed.shown);
        out = bytes("text");
        return std::int32_t(0);
    };
    ASSERT_EQ(runBatch(root(), steps_, console, errors_), exitCompleted);
    // The folder's name is flushed before any work starts. The pass label becomes visible together
    // with the first dot, so the first two entries hold the name alone.
    const std::string name = root() + ":\n";
    // Four files: a dot after the second, the third and the fourth.
    EXPECT_EQ(seen, (std::vector<std::string>{name, name, name + "bin->asm: .", name + "bin->asm: .."}));
    EXPECT_EQ(flushed.shown, name + "bin->asm: ...\nasm->cbo: ...\n\n");
}

// The system's words for the failures the cases below meet.
#ifdef _WIN32
const std::string noFolder = platform::systemMessage(2);  // ERROR_FILE_NOT_FOUND
const std::string noPath = platform::systemMessage(3);    // ERROR_PATH_NOT_FOUND
const char* const notAFolder = "not a folder";
const char* const noFile = "No such file or directory";
const char* const aFolderAsFile = "Permission denied";
#else
// POSIX has one error for a missing last part and for a missing parent, so noPath below has the
// same words. Windows tells the two apart.
const char* const noFolder = "No such file or directory";
const char* const noPath = noFolder;
const char* const notAFolder = "Not a directory";
const char* const noFile = "No such file or directory";
const char* const aFolderAsFile = "Is a directory";
#endif

// One mistake in the game list or the folders, with the whole expected output. The paths are
// written with "{root}" because the temporary folder is not known when the cases are built.
struct FaultCase {
    const char* what;
    std::string gameList;             // "{root}" for the test's folder; none when empty
    std::vector<std::string> files;   // made with a line of text; one ending in '/' is a folder
    int status;
    std::string console;
    std::string errors;               // "{root}" and '/' as above: shown with the system's separator
    // A text that must be written as for a shader of no bytes (the fake
    // disassembly's "text of "); none when empty.
    std::string textOfNothing = "";
};

// GoogleTest finds this by its name and argument type. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.what; }

std::string withRoot(std::string text, const std::string& root) {
    // The 6 is the length of "{root}". The search starts from the front after each replacement, so
    // root must not contain "{root}" itself or the loop would not end.
    for (std::size_t at; (at = text.find("{root}")) != std::string::npos;) text.replace(at, 6, root);
    return text;
}

class BatchFault : public BatchRun, public ::testing::WithParamInterface<FaultCase> {};

// Game lists and shaders that a user gets wrong: each is named on the
// errors stream with what to fix, the rest of the run as it would be.
TEST_P(BatchFault, IsNamedWithWhatToFix) {
    const FaultCase& c = GetParam();
    // The list goes through withRoot too, so that a case can name a folder by its full path.
    if (!c.gameList.empty()) put("gamelist.txt", withRoot(c.gameList, root()));
    for (const std::string& f : c.files) {
        // The '/' at the end makes a folder that bears the name of a shader, which can be listed
        // but not read as a file.
        if (f.ends_with('/')) fs::create_directories(root_ / f);
        else put(f, "some bytes");
    }
    // As the real rebuild does, no container is a bad shader binary.
    steps_.rebuildShaderChunk = [](const ByteBuffer& source, ByteBuffer container, FileContext&) {
        // A shader that is missing or cannot be read reaches the rebuild as an empty container.
        // The exception is what ends the run with exitRunEnded.
        if (container.empty()) throw std::invalid_argument("assembler: Bad shader binary");
        return rebuiltAs(source);
    };
    EXPECT_EQ(run(), c.status) << c.what;
    EXPECT_EQ(console_.str(), c.console) << c.what;
    // The expected text is written with '/' and turned into the system's separators as a whole, so
    // one table of cases serves each system.
    EXPECT_EQ(errors_.str(), platform::shownPath(withRoot(c.errors, root()))) << c.what;
    // An unreadable shader still goes through the disassembly, with no bytes, and its text is
    // written: nothing follows "text of ".
    if (!c.textOfNothing.empty()) {
        EXPECT_EQ(file(c.textOfNothing), "text of ") << c.what;
    }
}

// What a folder with one shader and no Mark folder prints: two labels without dots, as a single
// file gives none, and the empty row of the validation pass.
const std::string gameLines = "Game:\nbin->asm: \nasm->cbo: \n\n";
const std::vector<std::string> game = {"Game/ShaderCache/" + cacheName(1)};

// A folder that cannot be used is skipped and the folders after it still run, which gives
// exitOutputFailed. A failed rebuild ends the run at once, so those cases lack the last empty row
// on the console. A shader that is really a folder is named twice, once when it is to be
// disassembled and once when its text is to be assembled into a copy of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchFault,
    ::testing::Values(
        FaultCase{"a listed folder that is not there", "Gone\nGame\n", game, exitOutputFailed, gameLines,
                  std::string("tpfasm: {root}/Gone: skipped: the game folder on line 1 of gamelist.txt cannot be read: ") +
                      noFolder + "\n"},
        FaultCase{"an anchored one, in Windows spelling", "Game\r\n{root}\\Gone\\Deeper\\\r\n", game,
                  exitOutputFailed, gameLines,
                  std::string("tpfasm: {root}/Gone/Deeper/: skipped: the game folder on line 2 of gamelist.txt cannot "
                              "be read: ") + noPath + "\n"},
        FaultCase{"a file where a folder is named", "Game\nGame/notes.txt\n", {game[0], "Game/notes.txt"},
                  exitOutputFailed, gameLines,
                  std::string("tpfasm: {root}/Game/notes.txt: skipped: the game folder on line 2 of gamelist.txt "
                              "cannot be read: ") + notAFolder + "\n"},
        FaultCase{"a byte-order mark before the first folder", "\xEF\xBB\xBF" "Game\r\n", game, exitCompleted,
                  gameLines, ""},
        FaultCase{"empty lines name no folder", "\n\r\n  \nGame\n\n", game, exitCompleted, gameLines, ""},
        FaultCase{"a validation shader that cannot be read", "Game\n", {"Game/Mark/" + cacheName(2) + "/"},
                  exitOutputFailed, "Game:\n\n\nbin->asm validate: \n",
                  "tpfasm: {root}/Game/Mark/" + cacheName(2) + ": cannot be read: " + aFolderAsFile + "\n",
                  "Game/Mark/" + cacheName(2, "txt")},
        FaultCase{"a text whose compiled shader is missing", "Game\n", {"Game/ShaderCache/" + cacheName(3, "txt")},
                  exitRunEnded, "Game:\n\nasm->cbo: \n",
                  "tpfasm: {root}/Game/ShaderCache/" + cacheName(3) + ": cannot be read: " + noFile + "; " +
                      cacheName(3, "txt") +
                      " is assembled into a copy of it: put the compiled shader back or remove the text "
                      "(assembler: Bad shader binary)\n"},
        FaultCase{"a compiled shader that is a folder", "Game\n", {"Game/ShaderCache/" + cacheName(4) + "/"},
                  exitRunEnded, "Game:\nbin->asm: \nasm->cbo: \n",
                  "tpfasm: {root}/Game/ShaderCache/" + cacheName(4) + ": cannot be read: " + aFolderAsFile +
                      "\ntpfasm: {root}/Game/ShaderCache/" + cacheName(4) + ": cannot be read: " + aFolderAsFile +
                      "; " + cacheName(4, "txt") +
                      " is assembled into a copy of it: put the compiled shader back or remove the text "
                      "(assembler: Bad shader binary)\n",
                  "Game/ShaderCache/" + cacheName(4, "txt")}),
    tpfasm::testing::namedBy([](const FaultCase& c) { return std::string(c.what); }));

TEST_F(BatchRun, TheThreePassesWriteTextsAndRebuiltShadersBesideTheirSources) {
    put("ShaderCache/" + cacheName(1), "one");
    put("ShaderCache/" + cacheName(2, "txt"), "an older text");  // assembled without a .bin
    // The name does not have the form of 16 hex digits, "-" and 2 more, so the file is neither
    // disassembled nor counted for the dots. In Mark below, check.bin is taken without that form.
    put("ShaderCache/readme.bin", "not a cache name");
    put("Mark/check.bin", "mark");
    put("Mark/" + cacheName(3, "txt"), "a text in Mark");
    ASSERT_EQ(run(), exitCompleted);

    // The first pass has one file and so no dot. The second has two texts, the one just written
    // and the older one, and so one dot.
    EXPECT_EQ(console_.str(), root() + ":\nbin->asm: \nasm->cbo: .\nbin->asm validate: \n");
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "txt")), "text of one");
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "cbo")), "[text of one|one]");
    // Without a .bin the container is empty, and nothing follows the bar. This fake accepts that,
    // so the run completes and reports no error.
    EXPECT_EQ(file("ShaderCache/" + cacheName(2, "cbo")), "[an older text|]");
    EXPECT_FALSE(has("ShaderCache/readme.txt"));
    EXPECT_EQ(file("Mark/check.txt"), "text of mark");
    // Pass 2 only looks in ShaderCache.
    EXPECT_EQ(rebuilt_, (std::vector<std::string>{"text of one", "an older text"}));
    EXPECT_FALSE(has("Mark/" + cacheName(3, "cbo")));
}

// The step's failure is not the run's: the empty text is written, the second pass assembles it,
// and the status stays exitCompleted.
TEST_F(BatchRun, AFailedDisassemblyWritesAnEmptyText) {
    steps_.disassembleAndCheck = [](const ByteBuffer&, ByteBuffer&, FileContext&) { return std::int32_t(-1); };
    put("ShaderCache/" + cacheName(1), "one");
    ASSERT_EQ(run(), exitCompleted);
    EXPECT_TRUE(has("ShaderCache/" + cacheName(1, "txt")));
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "txt")), "");
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "cbo")), "[|one]");
}

TEST_F(BatchRun, TheGameListNamesTheFoldersInOrder) {
    // Mixes what a list may hold: blanks at the end, an empty line, backslashes, and letters in
    // another case than the folders on disk. The console shows each name as spelled here, less the
    // blanks at its end.
    put("gamelist.txt", "games\\one  \r\n\nGAMES\\Two\\\r\n");
    put("games/one/ShaderCache/" + cacheName(1), "1");
    put("games/two/ShaderCache/" + cacheName(2), "2");
    put("games/two/Mark/a.bin", "a");
    put("games/two/Mark/b.bin", "b");
    ASSERT_EQ(run(), exitCompleted);
    EXPECT_EQ(console_.str(),
              "games\\one:\nbin->asm: \nasm->cbo: \n\n"  // the empty line names no folder
              "GAMES\\Two\\:\nbin->asm: \nasm->cbo: \nbin->asm validate: .\n");
    // One table for each folder of the list, not one for the run.
    EXPECT_EQ(tables_, 2);
    EXPECT_EQ(file("games/one/ShaderCache/" + cacheName(1, "cbo")), "[text of 1|1]");
    // The trailing backslash doubles in the search paths and still works.
    EXPECT_EQ(file("games/two/ShaderCache/" + cacheName(2, "cbo")), "[text of 2|2]");
    EXPECT_EQ(file("games/two/Mark/b.txt"), "text of b");
}

// The list, the subfolder and the extension all differ in case from what the run looks for. The
// outputs keep the stem as it is on disk and get a lower-case extension.
TEST_F(BatchRun, UpperCaseNamesFromWindowsAreFoundAndWrittenBeside) {
    put("gamelist.txt", "game");
    const std::string upper = "0123456789ABCDEF-0A.BIN";
    put("Game/SHADERCACHE/" + upper, "U");
    ASSERT_EQ(run(), exitCompleted);
    EXPECT_EQ(console_.str(), "game:\nbin->asm: \nasm->cbo: \n\n");
    EXPECT_EQ(file("Game/SHADERCACHE/0123456789ABCDEF-0A.txt"), "text of U");
    EXPECT_EQ(file("Game/SHADERCACHE/0123456789ABCDEF-0A.cbo"), "[text of U|U]");
}

// An empty optional ends the run before its first output, so not even a folder name is printed and
// no table is written.
TEST_F(BatchRun, WithoutAWorkingDirectoryNothingHappens) {
    EXPECT_EQ(runBatch(std::nullopt, steps_, console_, errors_), exitNoWorkingDirectory);
    EXPECT_EQ(console_.str(), "");
    EXPECT_EQ(errors_.str(), "");
    EXPECT_EQ(tables_, 0);
}

TEST_F(BatchRun, ABadShaderBinaryEndsTheRunNamingTheFile) {
    put("gamelist.txt", "a\nb\n");
    put("a/ShaderCache/" + cacheName(1), "good");
    put("a/ShaderCache/" + cacheName(2), "bad");
    put("b/ShaderCache/" + cacheName(3), "never");
    // The fake tells the shaders apart by their contents, so the first file in the folder succeeds
    // and the second one throws.
    steps_.rebuildShaderChunk = [](const ByteBuffer& source, ByteBuffer container, FileContext&) {
        if (text(container) == "bad") throw std::invalid_argument("assembler: Bad shader binary");
        return rebuiltAs(source);
    };
    EXPECT_EQ(run(), exitRunEnded);
    // The second file throws before its dot, so the assembly row stays empty. Its line is still
    // ended, but the validation row and folder b never come.
    EXPECT_EQ(console_.str(), "a:\nbin->asm: .\nasm->cbo: \n");
    const std::string badPath = platform::shownPath(platform::pathInFolder(root(), "a/ShaderCache/")) + cacheName(2);
    EXPECT_EQ(errors_.str(), "tpfasm: " + badPath + ": assembler: Bad shader binary\n");
    EXPECT_TRUE(has("a/ShaderCache/" + cacheName(1, "cbo")));  // written before it remain
    EXPECT_FALSE(has("a/ShaderCache/" + cacheName(2, "cbo")));
    EXPECT_FALSE(has("b/ShaderCache/" + cacheName(3, "txt")));
    // The table comes after a folder's passes, so a run that ends within them writes none.
    EXPECT_EQ(tables_, 0);
}

// The two ways to fail differ in their words but share one status, and neither changes the
// console. The second run's errors can be compared whole because run() empties the streams.
TEST_F(BatchRun, AnEncodingTableNotWrittenWholeIsToldAndGivesItsOwnStatus) {
    tableResult_ = platform::WriteResult::writeFailed;
    EXPECT_EQ(run(), exitOutputFailed);
    EXPECT_EQ(console_.str(), root() + ":\n\n\n\n");
    EXPECT_EQ(errors_.str(), "tpfasm: lut.asm: could not be written whole\n");

    tableResult_ = platform::WriteResult::cannotOpen;
    EXPECT_EQ(run(), exitOutputFailed);
    EXPECT_EQ(errors_.str(), "tpfasm: lut.asm: could not be created\n");
}

// The run goes on past an output it cannot create, but names it and ends
// with the status that says not every file was made.
TEST_F(BatchRun, AnOutputThatCannotBeCreatedIsNamedAndCounted) {
    put("ShaderCache/" + cacheName(1), "one");
    put("ShaderCache/" + cacheName(2), "two");
    // A folder with the name of the text makes its creation fail for every user, whatever their
    // rights.
    fs::create_directories(root_ / "ShaderCache" / cacheName(1, "txt"));  // in the way
    ASSERT_EQ(run(), exitOutputFailed);
    // The second pass still has its dot, so it counted two names, the folder in the way among
    // them.
    EXPECT_EQ(console_.str(), root() + ":\nbin->asm: .\nasm->cbo: .\n\n");
    EXPECT_EQ(errors_.str(), "tpfasm: " + platform::shownPath(root() + "/ShaderCache/") + cacheName(1, "txt") +
                                 ": could not be created\n");
    EXPECT_EQ(file("ShaderCache/" + cacheName(2, "cbo")), "[text of two|two]");
}

#ifndef _WIN32
TEST_F(BatchRun, AnOutputNamedLikeALinkIsNotWrittenThrough) {
    put("ShaderCache/" + cacheName(1), "one");
    put("elsewhere/kept.txt", "kept");
    // The link stands where the first pass wants to write its text. Writing through it would
    // replace the contents of a file outside the cache folder.
    fs::create_symlink(root_ / "elsewhere" / "kept.txt", root_ / "ShaderCache" / cacheName(1, "txt"));
    EXPECT_EQ(run(), exitOutputFailed);  // like any output that cannot be created
    EXPECT_NE(errors_.str().find(cacheName(1, "txt") + ": could not be created\n"), std::string::npos) << errors_.str();
    EXPECT_EQ(file("elsewhere/kept.txt"), "kept");
    EXPECT_EQ(file("ShaderCache/" + cacheName(1, "cbo")), "[kept|one]");  // the link is read
}

TEST_F(BatchRun, AFileNotWrittenWholeIsToldAndGivesItsOwnStatus) {
    // A file-size limit makes the write stop part-way, as a full disk does.
    put("ShaderCache/" + cacheName(1), "one");
    // 4096 bytes are far more than the limit of 100 set below, so the write cannot finish.
    steps_.disassembleAndCheck = [](const ByteBuffer&, ByteBuffer& out, FileContext&) {
        out.assign(4096, 'x');
        return std::int32_t(0);
    };
    // Going past the limit raises SIGXFSZ, which by default ends the process. When it is ignored
    // the write returns an error instead, and the run can report it.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    limited.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit holds for the whole process, so the status is kept and both settings are put back
    // before anything is checked. Otherwise later tests could not write files above 100 bytes
    // either.
    const int status = run();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_EQ(status, exitOutputFailed);
    const std::string failed = root() + "/ShaderCache/" + cacheName(1, "txt");
    EXPECT_EQ(errors_.str(), "tpfasm: " + failed + ": could not be written whole\n");
    // The part that did get written is removed, so no cut text is left for the second pass. That
    // is why its row below has no label.
    EXPECT_FALSE(has("ShaderCache/" + cacheName(1, "txt")));
    EXPECT_EQ(console_.str(), root() + ":\nbin->asm: \n\n\n");
}
#endif

}  // namespace
}  // namespace tpfasm
