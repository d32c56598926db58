// The runtime test: shaders run in the platform's Direct3D 11 runtime, the
// original, the container rebuilt from our own listing (the same results),
// the container built from that listing alone, with no original beside it
// (the same results), and edits made on that listing with a known effect
// (the results transformed as the edit says).
//
//   runtime_test --renderer opengl|vulkan [--sample N] [--journal FILE] [--skip FILE] FOLDER...
//
// Every pixel and compute shader under the folders (NAME.bin) that the
// harness can bind is run; the demo's shaders, which ship with their
// program alone, get signature chunks made from their declarations.
// --sample N takes every Nth shader. --journal FILE: each shader's name
// is added to FILE before it runs, so that a caller whose run ended in a
// crash of the runtime knows the shader; --skip FILE: the names of such
// shaders, not run again. Under the Vulkan renderer a
// container with a wrong checksum must draw nothing; under OpenGL, which
// ignores the checksum, exactly what the original draws. A listing whose
// header holds what gives no chunk (a level-9 program, class linkage) or
// that does not build is named and left out of the built count. The last
// lines:
//   runtime (RENDERER): B built from the listing alone, B as expected
//   runtime (RENDERER): R renders, R as expected; E edits, E as expected
// Exit status 0 when every result is as expected.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "compare_results.h"
#include "constant_data.h"
#include "container_chunks.h"
#include "d3d11_harness.h"
#include "edits.h"
#include "format/reflection_values.h"
#include "listing_build.h"
#include "shader_interface.h"
#include "tpfasm/tpfasm.h"
#include "vertex_stage.h"

#include <windows.h>

namespace fs = std::filesystem;
using namespace tpfasm;
using namespace tpfasm::runtime;

namespace {

struct Tally {
    std::size_t renders = 0, rendersAsExpected = 0, edits = 0, editsAsExpected = 0;
    std::size_t built = 0, builtAsExpected = 0, notBuilt = 0;  // from the listing alone
    std::size_t pixelShaders = 0, computeShaders = 0;
    std::map<std::string, std::size_t> skipped;  // why, how many
    std::map<std::string, std::size_t> editsByKind;
};

// A shader that takes more than this to run is taken for one that never ends.
constexpr auto stallLimit = std::chrono::seconds(120);

struct Watchdog {
    std::atomic<std::int64_t> lastProgress{0};
    std::string current;
    std::atomic<bool> done{false};

    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void progress(const std::string& name) {
        current = name;
        lastProgress = now();
    }
    void watch() {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (now() - lastProgress > stallLimit.count()) {
                std::fprintf(stderr, "runtime: %s: no result after %lld s; stopped\n", current.c_str(),
                             static_cast<long long>(stallLimit.count()));
                std::fflush(stderr);
                std::_Exit(2);
            }
        }
    }
};

// A fault inside the runtime (a driver's shader compiler, say) ends the
// process at once with status 3, instead of waiting for a debugger.
LONG WINAPI endOnFault(EXCEPTION_POINTERS* fault) {
    std::fprintf(stderr, "runtime: exception 0x%08lx inside the runtime\n",
                 static_cast<unsigned long>(fault->ExceptionRecord->ExceptionCode));
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

std::optional<ByteBuffer> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return ByteBuffer(std::istreambuf_iterator<char>(in), {});
}

class Run {
public:
    Run(Harness& harness, bool vulkan) : harness_(harness), vulkan_(vulkan) {
        for (std::uint32_t t : {1u, 2u, 3u}) cleared_[t] = harness.clearWord(t);
    }

    void shader(const std::string& name, const ByteBuffer& container, bool fixture);
    void crashedBefore() { skip("ended an earlier try (a crash or no end in the runtime)"); }
    int finish(const char* renderer);

private:
    void skip(const std::string& why) { ++tally_.skipped[why]; }
    void check(const std::string& name, const std::string& what, const std::string& mismatch, const char* editKind);
    void checkBuilt(const std::string& name, const std::string& mismatch);
    std::optional<ByteBuffer> builtAlone(const std::string& name, const std::string& listing);
    std::optional<ByteBuffer> assembled(const std::string& name, const std::string& what, const std::string& text,
                                        const ByteBuffer& original, const char* editKind);
    void pixelShader(const std::string& name, const ByteBuffer& container, const std::string& text,
                     const ShaderInterface& bindings, bool fixture);
    void computeShader(const std::string& name, const ByteBuffer& container, const std::string& text,
                       const ShaderInterface& bindings);

    Harness& harness_;
    bool vulkan_;
    bool checksumControlled_ = false;
    std::map<std::uint32_t, std::uint32_t> cleared_;
    std::map<std::string, ByteBuffer> vertexShaders_;  // by the pixel shader's inputs
    Tally tally_;
};

void Run::check(const std::string& name, const std::string& what, const std::string& mismatch, const char* editKind) {
    ++tally_.renders;
    if (editKind) {
        ++tally_.edits;
        ++tally_.editsByKind[editKind];
    }
    if (mismatch.empty()) {
        ++tally_.rendersAsExpected;
        if (editKind) ++tally_.editsAsExpected;
        return;
    }
    std::printf("runtime: %s: %s: not as expected: %s\n", name.c_str(), what.c_str(), mismatch.c_str());
}

void Run::checkBuilt(const std::string& name, const std::string& mismatch) {
    ++tally_.built;
    if (mismatch.empty()) ++tally_.builtAsExpected;
    check(name, "built", mismatch, nullptr);
}

// The container built from the listing alone; nullopt, the shader named,
// when the listing does not build or its header shows what the container
// cannot hold.
std::optional<ByteBuffer> Run::builtAlone(const std::string& name, const std::string& listing) {
    ListingBuild built = buildFromListing(listing);
    if (built.container) return std::move(built.container);
    ++tally_.notBuilt;
    std::printf("runtime: %s: not built from the listing alone: %s\n", name.c_str(), built.whyNot.c_str());
    return std::nullopt;
}

std::optional<ByteBuffer> Run::assembled(const std::string& name, const std::string& what, const std::string& text,
                                         const ByteBuffer& original, const char* editKind) {
    api::AssembleResult built = api::assemble(text, original, {name + ".txt", name + ".bin"});
    if (built.ok) return std::move(built.container);
    check(name, what, "does not assemble: " +
                          (built.diagnostics.empty() ? std::string("?") : api::formatDiagnostic(built.diagnostics.front())),
          editKind);
    return std::nullopt;
}

void Run::pixelShader(const std::string& name, const ByteBuffer& original, const std::string& text,
                      const ShaderInterface& bindings, bool fixture) {
    const auto inputs = readElements(original, true);
    const auto outputs = readElements(original, false);
    if (!inputs || !outputs) return skip("no signature chunks");
    std::string key;
    for (const SignatureEntry& e : *inputs) {
        key += e.name + "/" + std::to_string(e.semanticIndex) + "/" + std::to_string(e.systemValue) + "/" +
               std::to_string(e.componentType) + "/" + std::to_string(e.registerIndex) + "/" + std::to_string(e.mask) + ";";
    }
    auto vs = vertexShaders_.find(key);
    if (vs == vertexShaders_.end()) {
        std::string error;
        auto made = vertexShaderFor(*inputs, error);
        if (!made) {
            std::printf("runtime: %s: no vertex shader for its inputs: %s\n", name.c_str(), error.c_str());
            return skip("no vertex shader for its inputs");
        }
        vs = vertexShaders_.emplace(key, std::move(*made)).first;
    }
    std::vector<Target> targets;
    std::map<std::uint32_t, bool> isFloat;
    std::map<std::uint32_t, std::uint32_t> cleared;  // by output register
    for (std::uint32_t reg : bindings.outputs) {
        Target t{reg, format::componentFloat32};
        for (const SignatureEntry& e : *outputs) {
            if (e.systemValue == format::signatureTarget && e.registerIndex == reg &&
                (e.componentType == format::componentUint32 || e.componentType == format::componentSint32)) {
                t.componentType = e.componentType;
            }
        }
        targets.push_back(t);
        isFloat[reg] = t.componentType == format::componentFloat32;
        cleared[reg] = cleared_.at(t.componentType);
    }
    if (targets.empty()) return skip("no render target output");

    std::string error;
    auto first = harness_.draw(vs->second, original, bindings, targets, error);
    if (!first) return skip(error);
    auto again = harness_.draw(vs->second, original, bindings, targets, error);
    if (!again) return skip(error);
    if (!compareExactly(*first, *again).empty()) return skip("not the same twice");
    bool drawn = false;
    for (const auto& [reg, words] : *first) {
        for (std::uint32_t w : words) drawn |= w != cleared.at(reg);
    }
    if (!drawn) return skip("draws nothing");
    ++tally_.pixelShaders;

    if (auto rebuilt = assembled(name, "rebuilt", text, original, nullptr)) {
        auto drawnRebuilt = harness_.draw(vs->second, *rebuilt, bindings, targets, error);
        check(name, "rebuilt", drawnRebuilt ? compareExactly(*first, *drawnRebuilt) : error, nullptr);
    }
    // The demo's shaders get their signatures here: their listing is that
    // of the container drawn, signature tables and all.
    const std::string listing = fixture ? api::disassemble(original).text : text;
    if (auto built = builtAlone(name, listing)) {
        auto drawnBuilt = harness_.draw(vs->second, *built, bindings, targets, error);
        checkBuilt(name, drawnBuilt ? compareExactly(*first, *drawnBuilt) : error);
    }
    if (fixture && !checksumControlled_) {
        // The checksum control: one byte of the checksum changed.
        checksumControlled_ = true;
        ByteBuffer wrong = original;
        wrong[4] ^= 1;
        auto drawnWrong = harness_.draw(vs->second, wrong, bindings, targets, error);
        std::string mismatch = drawnWrong ? std::string() : error;
        if (drawnWrong && vulkan_) {
            for (const auto& [reg, words] : *drawnWrong) {
                for (std::uint32_t w : words) {
                    if (w != cleared.at(reg) && mismatch.empty()) mismatch = "drew with a wrong checksum";
                }
            }
        } else if (drawnWrong) {
            mismatch = compareExactly(*first, *drawnWrong);
        }
        check(name, "wrong checksum", mismatch, nullptr);
    }
    const Outputs written = writtenOutputs(text, isFloat);
    for (const Edit& edit : pixelEdits(text, written)) {
        const std::string what = edit.kind + " (" + edit.line + ")";
        auto container = assembled(name, what, edit.text, original, edit.kind.c_str());
        if (!container) continue;
        auto drawnEdit = harness_.draw(vs->second, *container, bindings, targets, error);
        check(name, what, drawnEdit ? compareDraw(*first, *drawnEdit, edit.outputs, cleared, isFloat) : error,
              edit.kind.c_str());
    }
}

void Run::computeShader(const std::string& name, const ByteBuffer& original, const std::string& text,
                        const ShaderInterface& bindings) {
    if (bindings.uavs.empty()) return skip("no unordered-access view");
    if (!vulkan_ && text.find("atomic") != std::string::npos) {
        for (const ViewSlot& u : bindings.uavs) {
            if (u.shape == Shape::structured) return skip("atomics on a structured view under OpenGL");
        }
    }
    std::string error;
    auto first = harness_.dispatch(original, bindings, error);
    if (!first) return skip(error);
    // Compute shaders that race (through shared memory or views) differ
    // from one run to the next only now and then: three runs must agree.
    for (int run = 0; run < 2; ++run) {
        auto again = harness_.dispatch(original, bindings, error);
        if (!again) return skip(error);
        if (!compareExactly(*first, *again).empty()) return skip("not the same twice");
    }
    bool written = false;
    for (const auto& [slot, words] : *first) {
        for (std::uint32_t w : words) written |= w != untouchedWord(slot);
    }
    if (!written) return skip("writes nothing");
    ++tally_.computeShaders;
    if (auto rebuilt = assembled(name, "rebuilt", text, original, nullptr)) {
        auto ran = harness_.dispatch(*rebuilt, bindings, error);
        check(name, "rebuilt", ran ? compareExactly(*first, *ran) : error, nullptr);
    }
    if (auto built = builtAlone(name, text)) {
        auto ran = harness_.dispatch(*built, bindings, error);
        checkBuilt(name, ran ? compareExactly(*first, *ran) : error);
    }
    if (auto edit = computeEdit(text)) {
        const std::string what = edit->kind + " (" + edit->line + ")";
        auto container = assembled(name, what, edit->text, original, edit->kind.c_str());
        if (!container) return;
        auto ran = harness_.dispatch(*container, bindings, error);
        check(name, what, ran ? compareDispatch(*first, *ran, edit->uav, edit->storedBits) : error, edit->kind.c_str());
    }
}

void Run::shader(const std::string& name, const ByteBuffer& bytes, bool fixture) {
    const api::DisassembleResult text = api::disassemble(bytes);
    if (!text.ok) return skip("cannot be disassembled");
    const ShaderInterface bindings = readInterface(text.text);
    if (bindings.stage == 0) return;  // neither a pixel nor a compute shader: not counted
    if (!bindings.unsupported.empty()) return skip(bindings.unsupported);
    if (!bindings.constantBuffers.empty() && text.text.find("loop\n") != std::string::npos &&
        !constantTypesKnown(bytes)) {
        return skip("a loop, and no reflection to tell integer constants");
    }
    if (bindings.stage == 'p') {
        if (text.text.find("oDepth") != std::string::npos) return skip("writes depth");
        // Wine's OpenGL renderer gives an edited shader that interpolates
        // at the centroid or a sample the original's values.
        if (!vulkan_ && text.text.find("eval_") != std::string::npos) return skip("eval_* under OpenGL");
        const ByteBuffer original = fixture ? withSignatures(bytes, text.text) : bytes;
        pixelShader(name, original, text.text, bindings, fixture);
    } else {
        computeShader(name, bytes, text.text, bindings);
    }
}

int Run::finish(const char* renderer) {
    std::size_t skipped = 0;
    std::vector<std::pair<std::size_t, std::string>> reasons;
    for (const auto& [why, n] : tally_.skipped) {
        skipped += n;
        reasons.emplace_back(n, why);
    }
    std::sort(reasons.rbegin(), reasons.rend());
    std::printf("runtime (%s): %zu pixel and %zu compute shaders run; %zu not run:", renderer, tally_.pixelShaders,
                tally_.computeShaders, skipped);
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        std::printf("%s %zu %s", i ? "," : "", reasons[i].first, reasons[i].second.c_str());
    }
    std::printf("\nruntime (%s): edits:", renderer);
    for (const auto& [kind, n] : tally_.editsByKind) std::printf(" %zu %s;", n, kind.c_str());
    std::printf("\nruntime (%s): %zu built from the listing alone, %zu as expected; %zu listings not built\n",
                renderer, tally_.built, tally_.builtAsExpected, tally_.notBuilt);
    std::printf("runtime (%s): %zu renders, %zu as expected; %zu edits, %zu as expected\n", renderer,
                tally_.renders, tally_.rendersAsExpected, tally_.edits, tally_.editsAsExpected);
    const bool ok = tally_.renders == tally_.rendersAsExpected && tally_.edits == tally_.editsAsExpected &&
                    checksumControlled_;
    if (!checksumControlled_) std::printf("runtime (%s): the checksum control did not run\n", renderer);
    return ok ? 0 : 1;
}

// The NAME.bin files under the folder, sorted by path.
std::vector<fs::path> shadersUnder(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".bin") found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    std::string renderer = "opengl";
    std::size_t sample = 1;
    std::string journal;
    std::vector<std::string> crashed;
    std::vector<fs::path> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--renderer" && i + 1 < argc) renderer = argv[++i];
        else if (a == "--journal" && i + 1 < argc) journal = argv[++i];
        else if (a == "--skip" && i + 1 < argc) {
            std::ifstream in(argv[++i]);
            for (std::string line; std::getline(in, line);) {
                if (!line.empty()) crashed.push_back(line);
            }
        }
        else if (a == "--sample" && i + 1 < argc) sample = std::max<std::size_t>(1, std::strtoul(argv[++i], nullptr, 10));
        else folders.emplace_back(a);
    }
    if (folders.empty() || (renderer != "opengl" && renderer != "vulkan")) {
        std::fprintf(stderr, "usage: runtime_test --renderer opengl|vulkan [--sample N] [--journal FILE] [--skip FILE] "
                             "FIXTURE_FOLDER [FOLDER...]\n");
        return 2;
    }
    SetUnhandledExceptionFilter(endOnFault);
    Harness harness(renderer == "vulkan");
    std::string error;
    if (!harness.open(error)) {
        std::fprintf(stderr, "runtime: %s\n", error.c_str());
        return 1;
    }
    Watchdog watchdog;
    watchdog.progress("start");
    std::thread watcher([&] { watchdog.watch(); });
    Run run(harness, renderer == "vulkan");
    // The first folder is the fixture, run whole; the others are sampled.
    for (std::size_t f = 0; f < folders.size(); ++f) {
        if (!fs::is_directory(folders[f])) {
            std::printf("runtime: %s: no such folder; skipped\n", folders[f].string().c_str());
            continue;
        }
        const std::vector<fs::path> paths = shadersUnder(folders[f]);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (f > 0 && i % sample != 0) continue;
            const std::string name = fs::relative(paths[i], folders[f]).generic_string();
            const auto bytes = readFile(paths[i]);
            watchdog.progress(name);
            if (std::find(crashed.begin(), crashed.end(), name) != crashed.end()) {
                run.crashedBefore();
                continue;
            }
            if (!journal.empty()) {
                // The name is on disk before the runtime sees the shader:
                // when the runtime takes the process down, the caller
                // knows which shader did it.
                std::ofstream(journal, std::ios::app) << name << "\n";
            }
            if (bytes) run.shader(name, *bytes, f == 0);
        }
    }
    const int status = run.finish(renderer.c_str());
    watchdog.done = true;
    watcher.join();
    std::fflush(stdout);
    return status;
}
