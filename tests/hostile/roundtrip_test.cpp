// tpfasm-tool roundtrip (and verify) where a user slips or the system says
// no: a report named like one of the run's own files, outputs that cannot
// be made, shaders whose work fails, threads that cannot be made, names
// in no one encoding. The run never loses a file, never calls a failure
// success, never lets a shader vanish and never aborts. Each run is a
// child process over a copy of the demo game folder.
#if !defined(_WIN32)

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "child_process.h"
#include "check/file_context.h"
#include "driver/batch_steps.h"
#include "process_limits.h"
#include "support/demo_shaders.h"
#include "tool/command_line.h"
#include "tool/roundtrip_command.h"
#include "tool/subcommands.h"

namespace tpfasm::hostile {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every path below `root` with its bytes ("folder" for a folder).
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        files[name] = entry.is_symlink() ? "link" : entry.is_directory() ? "folder" : fileText(entry.path());
    }
    return files;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// An unprivileged user for the cases where file modes must bite: a child
// of root becomes it, anyone else is one already.
void becomeUnprivileged() {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(119);
}

class HostileRoundtrip : public ::testing::Test {
public:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tpfasm-hostile-roundtrip-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "work");
        fs::copy(testing::demoFolder() / "DemoGame", root / "game", fs::copy_options::recursive);
        // Open to every user: some cases run as an unprivileged one.
        for (const auto& entry : fs::recursive_directory_iterator(root))
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
        fs::permissions(root, fs::perms::all, fs::perm_options::add);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root, ec))
            if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    // tpfasm-tool with `args` in a child working in root/work.
    ChildOutcome tool(const tool::Arguments& args, const std::function<void()>& prepare = {}) {
        return runInChildProcess(
            root / "work", [&](std::ostream& out, std::ostream& err) { return tool::runTool(args, out, err); },
            prepare);
    }
    // The round trip over `args` with `steps` in place of the real ones.
    ChildOutcome roundtrip(const tool::Arguments& args, const BatchSteps& steps) {
        return runInChildProcess(root / "work", [&](std::ostream& out, std::ostream& err) {
            const tool::CommandArguments parsed = tool::parseCommandArguments(args, tool::roundtripSubcommand().options);
            std::istringstream in;
            return tool::runRoundtrip(parsed, tool::Streams{in, out, err}, steps);
        });
    }

    fs::path cache() const { return root / "game" / "ShaderCache"; }
    fs::path mark() const { return root / "game" / "Mark"; }

    fs::path root;
};

const char* const pixelShader = "3a7c1e90b2d45f68-01";

// A report named like a file of the run (a shader it reads under any name,
// a text or container it writes, lut.asm) is refused before anything is
// written: every file stays as it was.
TEST_F(HostileRoundtrip, AReportNeverGoesOverAFileOfTheRun) {
    fs::create_hard_link(cache() / (std::string(pixelShader) + ".bin"), root / "work" / "copy.bin");
    fs::create_symlink("../game/Mark/tint_ps.bin", root / "work" / "report.jsonl");
    const std::vector<std::string> refused = {
        "../game/ShaderCache/" + std::string(pixelShader) + ".bin",  // a shader the run reads
        (mark() / "tint_ps.bin").string(),                          // a Mark shader, by its absolute name
        "copy.bin",                                                  // a shader's hard link
        "report.jsonl",                                              // a link to a Mark shader
        "lut.asm",                                                   // the encoding table
        "../game/ShaderCache/3a7c1e90b2d45f68-00.txt",               // a text the run writes
        "../game/ShaderCache/3A7C1E90B2D45F68-00.CBO",               // a container, in other case
        "../game/Mark/notes.txt",                                    // a name a Mark text may have
        "missing/report.jsonl",                                      // a folder that is not there
    };
    const auto before = tree(root);
    for (const std::string& report : refused) {
        SCOPED_TRACE(report);
        const ChildOutcome r = tool({"roundtrip", "-j", "2", "--report", report, "../game"});
        ASSERT_TRUE(r.exited) << describe(r);
        EXPECT_EQ(r.status, 1) << describe(r);
        EXPECT_NE(r.err.find(report), std::string::npos) << describe(r);
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << describe(r);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(tree(root), before);
    }
    const ChildOutcome r = tool({"roundtrip", "--report", "report-of-the-run.jsonl", "../game"});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(count(fileText(root / "work" / "report-of-the-run.jsonl"), "\n"), 5u);
}

// Every output that is not made is named on stderr and in the report and
// counted in the summary, and the status is not 0; so is a folder that
// cannot be worked on.
TEST_F(HostileRoundtrip, TheStatusTellsEveryOutputNotMade) {
    struct Case {
        const char* what;
        std::function<void(HostileRoundtrip&)> make;
        std::function<void()> prepare;  // in the child
        std::vector<std::string> named;  // each on stderr, with the words that follow the name
        bool folderRefused = false;      // no summary line: the folder is not worked on
        bool reported = true;            // the report itself could be written
    };
    const std::string shader = std::string(pixelShader);
    const std::vector<Case> cases = {
        {"a folder in place of a .cbo", [&](HostileRoundtrip& t) { fs::create_directory(t.cache() / (shader + ".cbo")); },
         {}, {shader + ".cbo: could not be created"}},
        {"a folder in place of a .txt", [&](HostileRoundtrip& t) { fs::create_directory(t.cache() / (shader + ".txt")); },
         {}, {shader + ".txt: could not be created"}},
        {"a folder in place of a Mark text", [](HostileRoundtrip& t) { fs::create_directory(t.mark() / "tint_ps.txt"); },
         {}, {"tint_ps.txt: could not be created"}},
        {"a folder in place of lut.asm", [](HostileRoundtrip& t) { fs::create_directory(t.root / "work" / "lut.asm"); },
         {}, {"lut.asm: could not be created"}},
        {"a shader folder that cannot be written in",
         [](HostileRoundtrip& t) { fs::permissions(t.cache(), fs::perms::owner_write | fs::perms::group_write |
                                                                  fs::perms::others_write, fs::perm_options::remove); },
         becomeUnprivileged,
         {"3a7c1e90b2d45f68-00.txt: could not be created", shader + ".txt: could not be created",
          "c04b6f1d9e28a753-00.txt: could not be created"}},
        {"a full disk (the file-size limit)", [](HostileRoundtrip&) {}, [] { limitFileSize(200); },
         {shader + ".txt: could not be written whole", "tint_ps.txt: could not be written whole",
          "cannot write the report report.jsonl"},
         false, false},
        {"a game folder that does not exist", [](HostileRoundtrip& t) { fs::remove_all(t.root / "game"); }, {},
         {"game: the game folder cannot be read"}, true},
        {"a plain file as the game folder",
         [](HostileRoundtrip& t) {
             fs::remove_all(t.root / "game");
             std::ofstream(t.root / "game") << "no folder";
         },
         {}, {"game: the game folder cannot be read"}, true},
    };
    const fs::path fresh = root / "fresh";
    fs::copy(root / "game", fresh, fs::copy_options::recursive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "game");
        fs::remove_all(root / "work");
        fs::create_directories(root / "work");
        fs::permissions(root / "work", fs::perms::all);
        fs::copy(fresh, root / "game", fs::copy_options::recursive);
        c.make(*this);
        const ChildOutcome r = tool({"roundtrip", "-j", "2", "--report", "report.jsonl", "../game"}, c.prepare);
        ASSERT_TRUE(r.exited) << describe(r);
        EXPECT_EQ(r.status, 1) << describe(r);
        const std::string report = fileText(root / "work" / "report.jsonl");
        for (const std::string& named : c.named) {
            EXPECT_NE(r.err.find(named), std::string::npos) << named << "\n" << describe(r);
            const std::string file = named.substr(0, named.find(':'));
            if (c.reported && !c.folderRefused && file != "lut.asm") {
                EXPECT_NE(report.find("/" + file + "\",\"why\":\""), std::string::npos) << named << "\n" << report;
            }
        }
        if (c.folderRefused) {
            EXPECT_EQ(r.out, "") << describe(r);
        } else {
            EXPECT_NE(r.out.find(" outputs not made, "), std::string::npos) << describe(r);
        }
    }
}

// A shader whose work runs out of memory or fails another way, in any
// pass, is counted, named on stderr and given its report line.
TEST_F(HostileRoundtrip, NoShaderVanishes) {
    const ByteBuffer pixel = testing::readDemoShader("ShaderCache/" + std::string(pixelShader) + ".bin");
    const ByteBuffer tint = testing::readDemoShader("Mark/tint_ps.bin");
    struct Case {
        const char* what;
        const ByteBuffer* failing;  // the shader whose step fails
        bool inRebuild;             // the rebuild fails, not the disassembly
        std::function<void()> raise;
        const char* words;          // what the failure is called
        const char* summary;
    };
    const auto outOfMemory = [] { throw std::bad_alloc(); };
    const auto broken = [] { throw std::runtime_error("the step broke down"); };
    const std::vector<Case> cases = {
        {"memory runs out in the disassembly", &pixel, false, outOfMemory, "out of memory",
         "3 shaders, 2 .cbo identical, 0 .cbo differ, 1 containers unreadable"},
        {"the disassembly fails", &pixel, false, broken, "the step broke down",
         "3 shaders, 2 .cbo identical, 0 .cbo differ, 1 containers unreadable"},
        {"memory runs out in the rebuild", &pixel, true, outOfMemory, "out of memory",
         "3 shaders, 2 .cbo identical, 0 .cbo differ, 1 containers unreadable"},
        {"memory runs out on a Mark shader", &tint, false, outOfMemory, "out of memory",
         "3 shaders, 3 .cbo identical, 0 .cbo differ, 1 containers unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchSteps steps = defaultBatchSteps();
        const BatchSteps real = defaultBatchSteps();
        steps.disassembleAndCheck = [&](const ByteBuffer& container, ByteBuffer& out, FileContext& context) {
            if (!c.inRebuild && container == *c.failing) c.raise();
            return real.disassembleAndCheck(container, out, context);
        };
        steps.rebuildShaderChunk = [&](const ByteBuffer& text, ByteBuffer container, FileContext& context) {
            if (c.inRebuild && container == *c.failing) c.raise();
            return real.rebuildShaderChunk(text, std::move(container), context);
        };
        for (const char* jobs : {"1", "4"}) {
            fs::remove(root / "work" / "report.jsonl");
            for (const auto& entry : fs::directory_iterator(cache()))
                if (entry.path().extension() != ".bin") fs::remove_all(entry.path());
            const ChildOutcome r = roundtrip({"-j", jobs, "--report", "report.jsonl", "../game"}, steps);
            ASSERT_TRUE(r.exited) << describe(r);
            EXPECT_EQ(r.status, 1) << describe(r);
            EXPECT_NE(r.out.find(c.summary), std::string::npos) << describe(r);
            EXPECT_NE(r.err.find(std::string(c.failing == &pixel ? pixelShader : "tint_ps") + ".bin: " + c.words),
                      std::string::npos)
                << describe(r);
            const std::string report = fileText(root / "work" / "report.jsonl");
            EXPECT_EQ(count(report, "\n"), 5u) << report;
            EXPECT_EQ(count(report, std::string("\"verdict\":\"unreadable\",\"error\":\"") + c.words + "\""), 1u)
                << report;
        }
    }
    // Memory that really runs out, on a shader of 200 MB below the size limit.
    if (!addressSpaceCanBeLimited) return;
    const fs::path big = cache() / "0000000000000000-00.bin";
    { std::ofstream(big).close(); }
    fs::resize_file(big, 200ull << 20);
    const ChildOutcome r = tool({"roundtrip", "-j", "2", "--report", "report.jsonl", "../game"},
                                [] { limitAddressSpace(mappedBytes() + (96ull << 20)); });
    ASSERT_TRUE(r.exited) << describe(r);
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.out.find("4 shaders, 3 .cbo identical, 0 .cbo differ, 1 containers unreadable"), std::string::npos)
        << describe(r);
    EXPECT_NE(r.err.find("0000000000000000-00.bin: out of memory"), std::string::npos) << describe(r);
}

// Threads the system will not make: verify and the round trip go on with
// the threads there are (here none but the calling thread), say so once,
// and give the answers they give on any number of threads.
TEST_F(HostileRoundtrip, GoesOnWhenThreadsCannotBeMade) {
    // No new process or thread for this user: one running as root takes on
    // a user of its own first, as root is not held to the limit.
    const auto noThreads = [] {
        if (geteuid() == 0 && (setgid(54321) != 0 || setuid(54321) != 0)) _exit(119);
        const rlimit one{1, 1};
        setrlimit(RLIMIT_NPROC, &one);
    };
    std::vector<std::string> containers;
    for (const auto& shader : testing::demoShaders()) containers.push_back(testing::demoShaderPath(shader.name).string());
    tool::Arguments verify = {"verify", "-j", "8"};
    verify.insert(verify.end(), containers.begin(), containers.end());
    const std::vector<std::pair<tool::Arguments, std::string>> cases = {
        {verify, std::to_string(containers.size()) + " files: " + std::to_string(containers.size()) + " identical"},
        {{"roundtrip", "-j", "8", "../game"}, "3 shaders, 3 .cbo identical, 0 .cbo differ"},
    };
    for (const auto& [args, answer] : cases) {
        SCOPED_TRACE(args[0]);
        const ChildOutcome r = tool(args, noThreads);
        ASSERT_TRUE(r.exited) << describe(r);
        EXPECT_EQ(r.status, 0) << describe(r);
        EXPECT_NE(r.out.find(answer), std::string::npos) << describe(r);
        EXPECT_EQ(count(r.err, "could be started"), 1u) << describe(r);
        EXPECT_NE(r.err.find("tpfasm-tool " + args[0] + ": no thread of the 8 asked could be started"),
                  std::string::npos)
            << describe(r);
    }
}

// Names in the report as they are: UTF-8 kept, a byte of no UTF-8 as the
// surrogate that stands for it, a name skipped for its backslash reported
// as skipped.
TEST_F(HostileRoundtrip, TheReportGivesNamesAsTheyAre) {
    const ByteBuffer tint = testing::readDemoShader("Mark/tint_ps.bin");
    const auto put = [&](const fs::path& p) {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(tint.data()), std::streamsize(tint.size()));
    };
    struct Case {
        std::string folder, name;  // the file made
        std::string shown;         // how the report's "shader" ends
        std::string verdict;
    };
    const std::vector<Case> cases = {
        {"Mark", "\xD1\x88\xD0\xB5\xD0\xB9\xD0\xB4\xD0\xB5\xD1\x80.bin",
         "/Mark/\xD1\x88\xD0\xB5\xD0\xB9\xD0\xB4\xD0\xB5\xD1\x80.bin", "validation"},
        {"Mark", "caf\xC3\xA9-\xF0\x9F\x8E\xAE.bin", "/Mark/caf\xC3\xA9-\xF0\x9F\x8E\xAE.bin", "validation"},
        {"Mark", "\xE9t\xE9.bin", "/Mark/\\uDCE9t\\uDCE9.bin", "validation"},
        {"Mark", "\xC0\xAFover\xED\xA0\x80long.bin", "/Mark/\\uDCC0\\uDCAFover\\uDCED\\uDCA0\\uDC80long.bin",
         "validation"},
        {"ShaderCache", "..\\..\\victim0000-00.bin", "/ShaderCache/..\\\\..\\\\victim0000-00.bin", "skipped"},
    };
    for (const Case& c : cases) put(root / "game" / c.folder / c.name);
    const ChildOutcome r = tool({"roundtrip", "--report", "report.jsonl", "../game"});
    ASSERT_TRUE(r.exited) << describe(r);
    const std::string report = fileText(root / "work" / "report.jsonl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_NE(report.find(c.shown + "\",\"verdict\":\"" + c.verdict + "\""), std::string::npos) << report;
    }
    EXPECT_NE(report.find("\"verdict\":\"skipped\",\"reason\":\"skipped: a backslash in its name"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("\"different\""), std::string::npos) << report;
    EXPECT_NE(r.out.find("4 shaders, 3 .cbo identical, 0 .cbo differ, 0 containers unreadable, 1 skipped, "),
              std::string::npos)
        << describe(r);
}

}  // namespace
}  // namespace tpfasm::hostile

#endif  // !defined(_WIN32)
