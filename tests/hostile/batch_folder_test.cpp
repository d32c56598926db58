// The batch tool over a hostile game folder: damaged and empty shaders,
// folders and links where files should be, outputs that cannot be
// written, a text with a zero byte and a 100 MB text. The run finishes, or
// stops with the documented error, never crashes or hangs, and touches no
// file outside the folders it was given. The folder is built with POSIX
// links, modes and processes, so the test runs where those exist.
#if !defined(_WIN32)

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "batch_entry.h"
#include "driver/batch_run.h"
#include "format/fields.h"
#include "platform/files.h"
#include "hostile_support.h"
#include "process_limits.h"
#include "support/demo_shaders.h"
#include "tool/command_line.h"

namespace tpfasm::hostile {
namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& p, const ByteBuffer& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void writeText(const fs::path& p, const std::string& s) { writeBytes(p, ByteBuffer(s.begin(), s.end())); }

// A file of `size` bytes that takes no room: all of it a hole.
void makeSparse(const fs::path& p, std::uint64_t size) {
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(size)), 0);
    close(fd);
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every path below `root` with what it holds: the content of a file, the
// target of a link, a mark for folders and other kinds.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> state;
    std::error_code ec;  // a link to itself cannot be followed: only listed
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path p = it->path();
        std::string key = p.lexically_relative(root).generic_string();
        auto st = fs::symlink_status(p);
        if (fs::is_symlink(st)) state[key] = "link:" + fs::read_symlink(p).string();
        else if (fs::is_directory(st)) state[key] = "folder";
        else if (fs::is_regular_file(st) && fs::file_size(p) > (256u << 20)) {
            // A sparse giant is told by its size and time; reading it
            // would take longer than the run.
            state[key] = "large:" + std::to_string(fs::file_size(p)) + ":" +
                         std::to_string(fs::last_write_time(p).time_since_epoch().count());
        } else if (fs::is_regular_file(st)) {
            std::string content = readText(p);
            state[key] = "file:" + std::to_string(content.size()) + ":" +
                         std::to_string(std::hash<std::string>{}(content));
        }
        else state[key] = "other";
    }
    return state;
}

struct RunResult {
    bool exited = false;    // ended by exit, not by a signal or the timeout
    int status = -1;        // its exit status
    int signal = 0;
    bool timedOut = false;
    std::string console;    // what it printed on standard output
    std::string errors;     // and on standard error
};

// Runs the batch tool in a child process with `cwd` as its working
// directory, so that a crash or a hang shows as such and the test's own
// working directory stays. `asUid` drops root's privileges first, so that
// file modes bite.
RunResult runInChild(const fs::path& cwd, std::chrono::seconds limit, uid_t asUid = 0,
                     void (*limits)() = nullptr) {
    fs::path console = cwd.parent_path() / "console.out";
    fs::path errors = cwd.parent_path() / "console.err";
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(120);
        if (asUid != 0 && (setgid(asUid) != 0 || setuid(asUid) != 0)) _exit(121);
        if (chdir(cwd.c_str()) != 0) _exit(122);
        if (limits) limits();
        int status = runBatchTool();
        std::fflush(nullptr);
        _exit(status);
    }
    RunResult r;
    auto deadline = std::chrono::steady_clock::now() + limit;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            r.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!r.timedOut && WIFEXITED(wstatus)) r.exited = true, r.status = WEXITSTATUS(wstatus);
    if (!r.timedOut && WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
    r.console = readText(console);
    r.errors = readText(errors);
    fs::remove(console);
    fs::remove(errors);
    return r;
}

std::string describe(const RunResult& r) {
    return "exited " + std::to_string(r.exited) + " status " + std::to_string(r.status) + " signal " +
           std::to_string(r.signal) + " timed out " + std::to_string(r.timedOut) + "\nconsole:\n" +
           r.console.substr(0, 2000) + "\nerrors:\n" + r.errors.substr(0, 4000);
}

fs::path cache(const fs::path& game) { return game / "ShaderCache"; }

ByteBuffer damaged(const ByteBuffer& good, std::size_t at, std::uint32_t value) {
    ByteBuffer c = good;
    setWord(c, at, value);
    return c;
}

// A text of about 100 MB: an instruction with a long trailing comment, over
// and over, after the shader-model line.
void writeHugeText(const fs::path& p) {
    std::string block = "mov o0.xyzw, l(1.000000,0,0,1.000000) //" + std::string(4000, 'x') + "\n";
    std::ofstream out(p, std::ios::binary);
    out << "ps_5_0\n";
    for (std::size_t written = 0; written < 100u * 1024 * 1024; written += block.size()) out << block;
    out << "ret\n";
}

class HostileBatch : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tpfasm-hostile-XXXXXX";
        victims = {"victim0000-00.bin", "victim0000-00.txt", "victim0000-00.cbo", "victim000-00.bin",
                   "outside/notes.bin", "outside/notes.txt"};
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        // Open to every user: one run drops root's privileges.
        fs::permissions(root, fs::perms::all);
        fs::create_directories(root / "work");
        fs::create_directories(root / "outside");
        writeText(root / "outside" / "keep.txt", "must stay");
        good = makeHandmadeContainer();
    }
    void TearDown() override {
        std::error_code ec;
        // Give back what the tests took away, then remove everything.
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (!fs::is_symlink(it->symlink_status())) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    // A folder whose ShaderCache holds what passes 1 and 2 can meet without
    // ending the run, and whose Mark holds every damaged container.
    void makeFolderThatFinishes(const fs::path& game) {
        fs::path cache = game / "ShaderCache";
        fs::path mark = game / "Mark";
        fs::create_directories(cache);
        fs::create_directories(mark);
        fs::permissions(game, fs::perms::all);
        fs::permissions(cache, fs::perms::all);
        fs::permissions(mark, fs::perms::all);

        writeBytes(cache / "0000000000000000-00.bin", good);
        // The text output is a folder, so it cannot be written; pass 2
        // then lists that folder as a text and reads it as nothing.
        writeBytes(cache / "0000000000000001-00.bin", good);
        fs::create_directory(cache / "0000000000000001-00.txt");
        // The container output is a folder.
        writeBytes(cache / "0000000000000002-00.bin", good);
        fs::create_directory(cache / "0000000000000002-00.cbo");
        // A text that cannot be opened, even by root: a link to itself.
        writeBytes(cache / "0000000000000003-00.bin", good);
        fs::create_symlink("0000000000000003-00.txt", cache / "0000000000000003-00.txt");
        // A text with a zero byte in a line and one at a line start.
        writeBytes(cache / "0000000000000004-00.bin", good);
        static const char withZero[] = "ps_5_0\nmov o0.xyzw, l(1.0\0, 0, 0, 1.0)\nret\n\0garbage\n";
        writeText(cache / "0000000000000004-00.txt", std::string(withZero, sizeof withZero - 1));
        // A text of 100 MB.
        writeBytes(cache / "0000000000000005-00.bin", good);
        writeHugeText(cache / "0000000000000005-00.txt");
        // Names that would climb out of the folder where a backslash is a
        // separator: "..\\..\\victim0000" is 16 characters, so both
        // patterns match; the files they would name lie outside.
        writeBytes(cache / "..\\..\\victim0000-00.bin", good);
        writeText(cache / "..\\..\\victim0000-00.txt", handmadeText());
        writeBytes(cache / "\\..\\..\\victim000-00.bin", good);
        writeBytes(game / "Mark" / "..\\..\\outside\\notes.bin", good);
        // A program that the check cannot disassemble: its text is empty,
        // and the container rebuilt from it would not read back.
        ByteBuffer unreadable = good;
        setWord(unreadable, readLayout(good)->programOffset + 4, 0xFFFFFFFF);
        writeBytes(cache / "0000000000000008-00.bin", unreadable);
        // Names the patterns must not match.
        writeBytes(cache / "000000000000006-00.bin", good);
        writeBytes(cache / "0000000000000006-00.bin.bak", good);

        writeBytes(mark / "good.bin", good);
        // Larger than any compiled shader, and sparse: refused unread.
        makeSparse(mark / "huge.bin", 3ull << 30);
        writeBytes(mark / "empty.bin", {});
        fs::create_directory(mark / "0123456789abcdef-00.bin");
        writeBytes(mark / "truncated.bin", ByteBuffer(good.begin(), good.begin() + 40));
        writeBytes(mark / "short.bin", ByteBuffer(good.begin(), good.begin() + 20));
        writeBytes(mark / "nochunks.bin", damaged(good, 28, 0));
        writeBytes(mark / "hugecount.bin", damaged(good, 28, 0xFFFFFFFF));
        writeBytes(mark / "offset.bin", damaged(good, 32 + 8, 0xFFFFFFF0));
        ByteBuffer dxil = good;
        setWord(dxil, word(good, 32 + 8), format::fourcc('D', 'X', 'I', 'L'));
        writeBytes(mark / "dxil.bin", dxil);
        ByteBuffer noise(4096);
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 2654435761u >> 13);
        writeBytes(mark / "noise.bin", noise);
        fs::create_symlink("loop.bin", mark / "loop.bin");
        writeText(mark / "text.bin", handmadeText());
        // Unreadable by mode; root reads it all the same.
        writeBytes(mark / "unreadable.bin", good);
        fs::permissions(mark / "unreadable.bin", fs::perms::none);
    }

    // The files outside the game folder that the backslash names point at.
    void makeVictims() {
        for (const std::string& v : victims) writeText(root / v, "must stay: " + v);
    }

    fs::path root;
    ByteBuffer good;
    std::vector<std::string> victims;
};

// Paths (below the test's root) that the run may create or change.
bool isOutput(const std::string& path) {
    auto ends = [&](const char* s) { return path.size() >= 4 && path.compare(path.size() - 4, 4, s) == 0; };
    bool inGame = path.find("/ShaderCache/") != std::string::npos || path.find("/Mark/") != std::string::npos;
    return (inGame && (ends(".txt") || ends(".cbo"))) || path == "work/lut.asm" ||
           path == "work/Corvane_disassembly_debug.txt";
}

void expectOnlyOutputsChanged(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
    for (const auto& [path, state] : after) {
        auto was = before.find(path);
        bool changed = was == before.end() || was->second != state;
        if (changed) {
            EXPECT_TRUE(isOutput(path)) << "the run changed " << path;
        }
    }
    for (const auto& [path, state] : before) {
        EXPECT_TRUE(after.count(path)) << "the run removed " << path;
    }
}

TEST_F(HostileBatch, FinishesOverEveryDamagedInput) {
    makeFolderThatFinishes(root / "game");
    fs::create_directories(root / "copy" / "ShaderCache");
    writeBytes(root / "copy" / "ShaderCache" / "0000000000000000-00.bin", good);
    // Folders given relative and with a trailing backslash, one missing.
    writeText(root / "work" / "gamelist.txt", "../game\n../missing\r\n..\\copy\\  \n");
    makeVictims();
    auto before = snapshot(root);

    RunResult r = runInChild(root / "work", std::chrono::seconds(300));
    ASSERT_TRUE(r.exited) << describe(r);
    // Completed, and not every file was made: each such file is named.
    EXPECT_EQ(r.status, exitOutputFailed) << describe(r);
    for (const char* named : {"..\\..\\victim0000-00.bin: skipped", "..\\..\\victim0000-00.txt: skipped",
                              "\\..\\..\\victim000-00.bin: skipped", "..\\..\\outside\\notes.bin: skipped",
                              "0000000000000001-00.txt: could not be created",
                              "0000000000000002-00.cbo: could not be created",
                              "0000000000000008-00.cbo: not written: the rebuilt container would not read back",
                              "huge.bin: skipped: larger than 256 MB"}) {
        EXPECT_NE(r.errors.find(named), std::string::npos) << named << "\n" << describe(r);
    }
    // Every file outside the game folders stays byte for byte as it was,
    // but for the working directory's own outputs.
    const auto after = snapshot(root);
    for (const auto& [path, state] : before) {
        if (path.starts_with("game/") || path.starts_with("copy/") || path == "work/lut.asm") continue;
        EXPECT_EQ(after.count(path) ? after.at(path) : "gone", state) << path;
    }
    for (const auto& [path, state] : after) {
        if (path.starts_with("game/") || path.starts_with("copy/") || path.starts_with("work/")) continue;
        EXPECT_TRUE(before.count(path)) << "the run made " << path;
    }
    EXPECT_FALSE(fs::exists(cache(root / "game") / "0000000000000008-00.cbo"));
    EXPECT_FALSE(fs::exists(root / "game" / "Mark" / "huge.txt"));
    EXPECT_EQ(r.console.rfind("../game:\n", 0), 0u) << describe(r);
    expectOnlyOutputsChanged(before, after);
    fs::path cache = root / "game" / "ShaderCache";
    // The good shaders went all the way; the zero-byte text was assembled
    // up to the line that starts with a zero byte.
    EXPECT_TRUE(fs::is_regular_file(cache / "0000000000000000-00.cbo"));
    EXPECT_TRUE(fs::is_regular_file(cache / "0000000000000004-00.cbo"));
    EXPECT_TRUE(fs::is_regular_file(cache / "0000000000000005-00.cbo"));
    EXPECT_TRUE(fs::is_directory(cache / "0000000000000002-00.cbo"));
    EXPECT_FALSE(fs::exists(cache / "000000000000006-00.txt"));
    EXPECT_TRUE(fs::is_regular_file(root / "game" / "Mark" / "noise.txt"));
    EXPECT_TRUE(fs::is_regular_file(root / "work" / "lut.asm"));
}

TEST_F(HostileBatch, FinishesWithoutPrivileges) {
    if (geteuid() != 0) GTEST_SKIP() << "runs as a user already; the other test covers it";
    makeFolderThatFinishes(root / "game");
    fs::permissions(root / "work", fs::perms::all);
    // A text output that exists read-only, and an unreadable text.
    fs::path cache = root / "game" / "ShaderCache";
    writeText(cache / "0000000000000000-00.txt", "old text");
    fs::permissions(cache / "0000000000000000-00.txt", fs::perms::owner_read | fs::perms::others_read);
    writeBytes(cache / "0000000000000007-00.bin", good);
    writeText(cache / "0000000000000007-00.txt", handmadeText());
    fs::permissions(cache / "0000000000000007-00.txt", fs::perms::none);
    writeText(root / "work" / "gamelist.txt", "../game\n");
    auto before = snapshot(root);

    RunResult r = runInChild(root / "work", std::chrono::seconds(300), 65534);
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_TRUE(r.status == exitCompleted || r.status == exitOutputFailed) << describe(r);
    expectOnlyOutputsChanged(before, snapshot(root));
    EXPECT_EQ(readText(cache / "0000000000000000-00.txt"), "old text");
}

// An empty container in ShaderCache reaches the rebuild as nothing, and the
// run stops there with the documented error, after the folders before it.
TEST_F(HostileBatch, StopsWithTheDocumentedError) {
    fs::create_directories(root / "first" / "ShaderCache");
    writeBytes(root / "first" / "ShaderCache" / "0000000000000000-00.bin", good);
    fs::path cache = root / "bad" / "ShaderCache";
    fs::create_directories(cache);
    writeBytes(cache / "0000000000000000-00.bin", {});
    fs::create_directory(cache / "0000000000000001-00.bin");
    writeBytes(cache / "0000000000000002-00.bin", damaged(good, 28, 0xFFFFFFFF));
    writeText(cache / "0000000000000003-00.txt", handmadeText());  // no container beside it
    writeText(root / "work" / "gamelist.txt", "../first\n../bad\n../never\n");
    fs::create_directories(root / "never" / "ShaderCache");
    writeBytes(root / "never" / "ShaderCache" / "0000000000000000-00.bin", good);
    auto before = snapshot(root);

    RunResult r = runInChild(root / "work", std::chrono::seconds(120));
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, exitRunEnded) << describe(r);
    EXPECT_NE((r.console + r.errors).find("assembler: Bad shader binary"), std::string::npos) << describe(r);
    expectOnlyOutputsChanged(before, snapshot(root));
    EXPECT_TRUE(fs::is_regular_file(root / "first" / "ShaderCache" / "0000000000000000-00.cbo"));
    EXPECT_FALSE(fs::exists(root / "never" / "ShaderCache" / "0000000000000000-00.txt"));
}

// A game list that is no list: a folder of that name, or bytes no editor
// writes. The run falls back on the working directory or takes the lines
// as they are, all of them: a list is never cut, so no line is ever taken
// for the folder that its first part names.
TEST_F(HostileBatch, FinishesOverAHostileGameList) {
    fs::create_directories(root / "work" / "ShaderCache");
    writeBytes(root / "work" / "ShaderCache" / "0000000000000000-00.bin", good);
    fs::create_directory(root / "work" / "gamelist.txt");
    RunResult r = runInChild(root / "work", std::chrono::seconds(60));
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, exitCompleted) << describe(r);
    EXPECT_TRUE(fs::is_regular_file(root / "work" / "ShaderCache" / "0000000000000000-00.cbo")) << describe(r);
    fs::remove(root / "work" / "gamelist.txt");

    // A zero byte, a line longer than any path, a file named as a folder,
    // and a line across the 10000 bytes where a list was once cut, whose
    // first part names another folder.
    std::string list = "../game\n";
    list += std::string("x\0y\n", 4);
    list += std::string(5000, 'a') + "\n";
    list += "gamelist.txt\n";
    // "./////.../../Game" is "../Game" (the old cut) for the 10000th byte.
    list += "." + std::string(10000 - list.size() - 8, '/') + "../Game" + "OfTheYear\n../later\n";
    writeText(root / "work" / "gamelist.txt", list);
    for (const char* folder : {"game", "Game", "GameOfTheYear", "later"}) {
        fs::create_directories(root / folder / "ShaderCache");
        writeBytes(root / folder / "ShaderCache" / "0000000000000000-00.bin", good);
    }
    auto before = snapshot(root);
    r = runInChild(root / "work", std::chrono::seconds(60));
    ASSERT_TRUE(r.exited) << describe(r);
    // The lines that name no folder are named, each with the reason.
    EXPECT_EQ(r.status, exitOutputFailed) << describe(r);
    for (const char* named : {"y: skipped: the game folder on line 2 of gamelist.txt cannot be read: its name holds a zero byte",
                              "aaaa: skipped: the game folder on line 3 of gamelist.txt cannot be read: File name too long",
                              "gamelist.txt: skipped: the game folder on line 4 of gamelist.txt cannot be read: Not a directory"})
        EXPECT_NE(r.errors.find(named), std::string::npos) << named << "\n" << describe(r);
    expectOnlyOutputsChanged(before, snapshot(root));
    for (const char* folder : {"game", "GameOfTheYear", "later"}) {
        EXPECT_TRUE(fs::is_regular_file(root / folder / "ShaderCache" / "0000000000000000-00.cbo")) << folder;
    }
    EXPECT_FALSE(fs::exists(root / "Game" / "ShaderCache" / "0000000000000000-00.txt"));
}

// A working directory that is gone cannot be read: status 1, and nothing
// printed.
TEST_F(HostileBatch, EndsAtOnceWithoutAWorkingDirectory) {
    fs::path gone = root / "gone";
    fs::create_directories(gone);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open((root / "console.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0)
            _exit(120);
        int status = runBatchTool();
        fflush(nullptr);
        _exit(status);
    }
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), exitNoWorkingDirectory);
    EXPECT_EQ(readText(root / "console.out"), "");
}

// A pipe named like a shader, or like an output, must not make the run
// wait for a writer or a reader that never comes.
TEST_F(HostileBatch, DoesNotWaitOnAPipe) {
    fs::path cache = root / "game" / "ShaderCache";
    fs::create_directories(cache);
    ASSERT_EQ(mkfifo((cache / "0000000000000000-00.bin").c_str(), 0666), 0);
    writeBytes(cache / "0000000000000001-00.bin", good);
    ASSERT_EQ(mkfifo((cache / "0000000000000001-00.txt").c_str(), 0666), 0);
    writeText(root / "work" / "gamelist.txt", "../game\n");

    RunResult r = runInChild(root / "work", std::chrono::seconds(15));
    EXPECT_FALSE(r.timedOut) << "the run waited on a pipe\n" << describe(r);
}

// An output name that links out of the folder must not make the run write
// outside it.
TEST_F(HostileBatch, DoesNotWriteThroughALinkOutOfTheFolder) {
    fs::path cache = root / "game" / "ShaderCache";
    fs::create_directories(cache);
    writeBytes(cache / "0000000000000002-00.bin", good);
    fs::create_symlink("../../outside/keep.txt", cache / "0000000000000002-00.txt");
    fs::create_symlink("../../outside/made.cbo", cache / "0000000000000002-00.cbo");
    writeText(root / "work" / "gamelist.txt", "../game\n");

    RunResult r = runInChild(root / "work", std::chrono::seconds(60));
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(readText(root / "outside" / "keep.txt"), "must stay") << "the run wrote through a link";
    EXPECT_FALSE(fs::exists(root / "outside" / "made.cbo")) << "the run created a file through a link";
}

// Over the file-size limit a write fails as a write: the file is named
// and not made, the run goes on and ends with status 3, not by the signal.
TEST_F(HostileBatch, AWriteOverTheFileSizeLimitFailsAsAWrite) {
    fs::create_directories(root / "game" / "Mark");
    writeBytes(root / "game" / "Mark" / "good.bin", good);
    writeText(root / "work" / "gamelist.txt", "../game\n");
    RunResult r = runInChild(root / "work", std::chrono::seconds(60), 0, [] { limitFileSize(200); });
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, exitOutputFailed) << describe(r);
    EXPECT_NE(r.errors.find("good.txt: could not be written whole"), std::string::npos)
        << describe(r);
    EXPECT_FALSE(fs::exists(root / "game" / "Mark" / "good.txt"));
}

// Memory that runs out on a file ends the run with status 2 and a message
// naming the file, never with an abort.
TEST_F(HostileBatch, MemoryRunningOutEndsTheRunWithAMessage) {
    if (!addressSpaceCanBeLimited) GTEST_SKIP() << "the sanitizers' shadow memory cannot be limited";
    fs::create_directories(root / "game" / "Mark");
    makeSparse(root / "game" / "Mark" / "big.bin", 200ull << 20);  // below the size limit
    writeText(root / "work" / "gamelist.txt", "../game\n");
    RunResult r = runInChild(root / "work", std::chrono::seconds(60), 0,
                             [] { limitAddressSpace(mappedBytes() + (64ull << 20)); });
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, exitRunEnded) << describe(r);
    EXPECT_NE(r.errors.find("big.bin: out of memory"), std::string::npos) << describe(r);
}

// A ShaderCache or Mark that is a link out of the game folder (as an
// archive may bring one) is not worked in: the files there that fit the
// patterns stay as they are, and the folder is named. A link that stays
// inside the game folder is followed.
TEST_F(HostileBatch, DoesNotWorkInASubfolderThatLinksOutOfTheGame) {
    fs::create_directories(root / "game");
    writeBytes(root / "outside" / "0000000000000000-00.bin", good);
    writeText(root / "outside" / "0000000000000000-00.txt", "must stay");
    writeBytes(root / "outside" / "notes.bin", good);
    fs::create_directory_symlink("../outside", root / "game" / "ShaderCache");
    fs::create_directory_symlink(root / "outside", root / "game" / "Mark");
    fs::create_directories(root / "other" / "real");
    writeBytes(root / "other" / "real" / "a.bin", good);
    fs::create_directory_symlink("real", root / "other" / "Mark");
    writeText(root / "work" / "gamelist.txt", "../game\n../other\n");
    auto before = snapshot(root / "outside");

    RunResult r = runInChild(root / "work", std::chrono::seconds(60));
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, exitOutputFailed) << describe(r);
    EXPECT_NE(r.errors.find("ShaderCache/: skipped: a link that leads out of the game folder"), std::string::npos)
        << describe(r);
    EXPECT_NE(r.errors.find("Mark/: skipped: a link that leads out of the game folder"), std::string::npos)
        << describe(r);
    EXPECT_EQ(snapshot(root / "outside"), before);
    EXPECT_TRUE(fs::is_regular_file(root / "other" / "real" / "a.txt")) << describe(r);
}

// Starts the batch tool, or the round trip with `roundtrip` as its
// arguments, in a child with `cwd` as its working directory; its output
// goes to files beside `cwd`. `limits` runs in the child first.
pid_t startInChild(const fs::path& cwd, const tool::Arguments& roundtrip = {}, void (*limits)() = nullptr) {
    const fs::path out = cwd.parent_path() / ("child-" + std::to_string(::getpid()) + ".out");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(120);
        if (limits) limits();
        int status = 0;
        if (roundtrip.empty()) {
            status = runBatchTool();
        } else {
            std::ostringstream console, errors;
            status = tool::runTool(roundtrip, console, errors);
        }
        std::fflush(nullptr);
        _exit(status);
    }
    return pid;
}

int waitForChild(pid_t pid) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return wstatus;
}

// Every entry of the game's two folders and of the working directory with
// its bytes ("folder" for a folder).
std::map<std::string, std::string> runFiles(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const char* folder : {"game/ShaderCache", "game/Mark", "work"})
        for (const auto& entry : fs::directory_iterator(root / folder))
            files[std::string(folder) + "/" + entry.path().filename().string()] =
                entry.is_regular_file() ? readText(entry.path()) : "folder";
    return files;
}

// An output replaced whole or not at all: after a run stopped by a signal,
// ended by the file-size limit, or beside another run over the same
// folder, every output holds what the run before left or what this run
// makes, never a part of either, and no other file is left beside them.
TEST_F(HostileBatch, OutputsAreReplacedWholeOrLeftAsTheyWere) {
    const fs::path cache = root / "game" / "ShaderCache", mark = root / "game" / "Mark";
    fs::create_directories(cache);
    fs::create_directories(mark);
    std::vector<ByteBuffer> shaders;
    for (const auto& shader : testing::demoShaders()) shaders.push_back(testing::readDemoShader(shader.name));
    char name[32];
    for (int i = 0; i < 400; ++i) {
        std::snprintf(name, sizeof name, "%016x-00.bin", i);
        writeBytes(cache / name, shaders[std::size_t(i) % shaders.size()]);
    }
    for (int i = 0; i < 40; ++i) writeBytes(mark / ("m" + std::to_string(i) + ".bin"), shaders[std::size_t(i) % shaders.size()]);
    writeText(root / "work" / "gamelist.txt", "../game\n");
    const auto inputs = runFiles(root);

    // What a whole run makes, and the outputs of a run before it: another
    // text in every one, of another length.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(waitForChild(startInChild(root / "work")), 0);
    const auto runTime = std::chrono::steady_clock::now() - started;
    const auto made = runFiles(root);
    std::map<std::string, std::string> before = inputs;
    for (const auto& [path, bytes] : made)
        if (!inputs.count(path) && !path.ends_with(".out")) before[path] = "made before: " + path + "\n";
    const auto restore = [&] {
        for (const auto& [path, bytes] : before)
            if (!inputs.count(path)) writeText(root / path, bytes);
    };
    const auto expectWholeFiles = [&](const std::string& what) {
        for (const auto& [path, bytes] : runFiles(root)) {
            if (path.ends_with(".out")) continue;
            const auto was = before.find(path);
            const auto whole = made.find(path);
            EXPECT_TRUE((was != before.end() && was->second == bytes) || (whole != made.end() && whole->second == bytes))
                << what << ": " << path << " holds " << bytes.size() << " bytes of neither run";
        }
    };

    struct Case {
        const char* what;
        int signal;               // sent at `at` of the time of a whole run; 0: none
        double at;
        bool roundtrip = false;   // the round trip on 4 threads instead of the batch tool
    };
    const std::vector<Case> cases = {
        {"SIGINT early", SIGINT, 0.15},        {"SIGTERM early", SIGTERM, 0.3},
        {"SIGINT halfway", SIGINT, 0.5},       {"SIGTERM late", SIGTERM, 0.7},
        {"SIGINT near the end", SIGINT, 0.9},  {"round trip, SIGINT", SIGINT, 0.3, true},
        {"round trip, SIGTERM", SIGTERM, 0.6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        const pid_t pid = startInChild(root / "work", c.roundtrip ? tool::Arguments{"roundtrip", "-j", "4", "../game"}
                                                                  : tool::Arguments{});
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(runTime * c.at));
        kill(pid, c.signal);
        const int wstatus = waitForChild(pid);
        // Ended by the signal as it would have been, or done before it came.
        EXPECT_TRUE((WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == c.signal) || WIFEXITED(wstatus)) << wstatus;
        expectWholeFiles(c.what);
    }

    // Past the file-size limit every output that would grow beyond it keeps
    // what it held; the run tells it and goes on.
    restore();
    const int limited = waitForChild(startInChild(root / "work", {}, [] { limitFileSize(200); }));
    ASSERT_TRUE(WIFEXITED(limited));
    EXPECT_EQ(WEXITSTATUS(limited), exitOutputFailed);
    expectWholeFiles("file-size limit");
    for (const auto& [path, bytes] : before) {
        if (!inputs.count(path) && made.at(path).size() > 200) {
            EXPECT_EQ(readText(root / path), bytes) << path;
        }
    }

    // Two runs at once over a folder without outputs: neither reads a text
    // the other is still writing, so both make every file whole.
    for (const auto& [path, bytes] : before)
        if (!inputs.count(path)) fs::remove(root / path);
    const pid_t first = startInChild(root / "work"), second = startInChild(root / "work");
    const int firstStatus = waitForChild(first), secondStatus = waitForChild(second);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus;
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << secondStatus;
    for (const auto& [path, bytes] : runFiles(root)) {
        if (!path.ends_with(".out")) {
            EXPECT_EQ(bytes, made.count(path) ? made.at(path) : "(not made)") << path;
        }
    }
}

// The file operations under the passes, on what a game folder may hold.
TEST(HostileFiles, AFailedWriteIsNeverSuccess) {
    const std::string data(1 << 16, 'x');
    EXPECT_EQ(platform::writeFile("/dev/full", data.data(), data.size()), platform::WriteResult::writeFailed);
    EXPECT_NE(platform::writeFile("/nonexistent-folder/x.txt", data.data(), data.size()),
              platform::WriteResult::ok);
    EXPECT_NE(platform::writeFile("/tmp", data.data(), data.size()), platform::WriteResult::ok);
}

TEST(HostileFiles, AFolderOrALinkLoopReadsAsNothing) {
    char name[] = "/tmp/tpfasm-hostile-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    fs::path dir = name;
    fs::create_directory(dir / "0123456789abcdef-00.bin");
    fs::create_symlink("loop.bin", dir / "loop.bin");
    for (const char* entry : {"0123456789abcdef-00.bin", "loop.bin", "missing.bin"}) {
        auto bytes = platform::readFile((dir / entry).string());
        EXPECT_TRUE(!bytes || bytes->empty()) << entry;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tpfasm::hostile

#endif  // !defined(_WIN32)
