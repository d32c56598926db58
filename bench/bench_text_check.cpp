// The per-file tool's check and assembly of large texts: the time of the
// diagnostics of many faulty lines inside one immediate-constant-buffer
// block (against as many faulty lines of their own), and the memory that
// check and assemble take per byte of text, counted by this program's own
// operator new (the peak of the bytes held at once, the text read from
// its file included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "check/assemble_checked.h"
#include "support/demo_shaders.h"
#include "tool/command_line.h"

namespace {

// Bytes held now and at most since the last reset; each block carries its
// size in front of it.
std::atomic<std::size_t> heldBytes{0}, peakBytes{0};
constexpr std::size_t sizeRoom = alignof(std::max_align_t);

void* counted(std::size_t size) {
    void* block = std::malloc(size + sizeRoom);
    if (block == nullptr) return nullptr;
    *static_cast<std::size_t*>(block) = size;
    const std::size_t held = heldBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (held > peak && !peakBytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
    return static_cast<char*>(block) + sizeRoom;
}

void uncounted(void* p) {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - sizeRoom;
    heldBytes.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

using namespace tpfasm;
namespace fs = std::filesystem;

const std::string rowIndent(30, ' ');

// `rows` rows of an immediate constant buffer, each with an unreadable
// first value, in one block.
std::string faultyBlock(std::size_t rows) {
    std::string text = "ps_5_0\ndcl_immediateConstantBuffer { { 1.0, 2.0, 3.0, 4.0},\n";
    for (std::size_t k = 0; k < rows; ++k) text += rowIndent + "{ 1.0x, 2.0, 3.0, 4.0},\n";
    return text + rowIndent + "{ 1.0, 2.0, 3.0, 4.0} }\nret\n";
}

// As many lines with an unreadable literal, each a line of its own.
std::string faultyLines(std::size_t lines) {
    std::string text = "ps_5_0\ndcl_temps 1\n";
    for (std::size_t k = 0; k < lines; ++k) text += "mov r0.x, l(1.0x)\n";
    return text + "ret\n";
}

void checkEveryRun(benchmark::State& state, const std::string& source) {
    const ByteBuffer text(source.begin(), source.end());
    std::size_t diagnostics = 0;
    for (auto _ : state) diagnostics = checkText(text, nullptr).size();
    state.counters["diagnostics"] = double(diagnostics);
}

void BM_FaultyRowsInOneBlock(benchmark::State& state) { checkEveryRun(state, faultyBlock(std::size_t(state.range(0)))); }
BENCHMARK(BM_FaultyRowsInOneBlock)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_FaultyLines(benchmark::State& state) { checkEveryRun(state, faultyLines(std::size_t(state.range(0)))); }
BENCHMARK(BM_FaultyLines)->Arg(50000)->Unit(benchmark::kMillisecond);

// A pixel shader of about `bytes` of text that checks without an error:
// its lines vary in registers and literal values, as a real program's do,
// so that no line is the same as the one before.
std::string largeProgram(std::size_t bytes) {
    std::string text =
        "//\n// Generated for the memory benchmark\n//\n"
        "ps_5_0\n"
        "dcl_globalFlags refactoringAllowed\n"
        "dcl_constantbuffer CB0[64], immediateIndexed\n"
        "dcl_sampler s0, mode_default\n"
        "dcl_resource_texture2d (float,float,float,float) t0\n"
        "dcl_input_ps linear v1.xyzw\n"
        "dcl_output o0.xyzw\n"
        "dcl_temps 8\n";
    char line[160];
    for (unsigned k = 0; text.size() < bytes; ++k) {
        const unsigned a = k % 8, b = (k / 8) % 8, c = (k / 3) % 64;
        switch (k % 6) {
            case 0: std::snprintf(line, sizeof line, "mul r%u.xyzw, r%u.xyzw, cb0[%u].xyzw\n", a, b, c); break;
            case 1:
                std::snprintf(line, sizeof line, "mad r%u.xy, v1.xyxx, l(%u.%06u, 0.125000, 0.000000, 0.000000), r%u.zwzz\n",
                              a, k % 100, (k * 7919) % 1000000, b);
                break;
            case 2: std::snprintf(line, sizeof line, "sample r%u.xyzw, r%u.xyxx, t0.xyzw, s0\n", a, b); break;
            case 3: std::snprintf(line, sizeof line, "dp4 r%u.x, r%u.xyzw, cb0[%u].xyzw\n", a, b, c); break;
            case 4: std::snprintf(line, sizeof line, "add r%u.yzw, -r%u.xxxx, r%u.xxyz\n", a, b, (a + b) % 8); break;
            default: std::snprintf(line, sizeof line, "mov o0.xyzw, r%u.xyzw\n", a); break;
        }
        text += line;
    }
    return text + "ret\n";
}

// The demo's textured pixel shader (demo/source/textured_ps.asm).
constexpr const char* texturedPixelShader = "ShaderCache/3a7c1e90b2d45f68-01.bin";

// The same size in the shortest instruction lines there are: what the
// check keeps for each line weighs most against the text here.
std::string shortestLines(std::size_t bytes) {
    std::string text = "ps_5_0\n";
    while (text.size() < bytes) text += "nop\n";
    return text + "ret\n";
}

// A text, and its own container: the text assembled into a copy of the
// demo's pixel shader, the reference that an edit of the text is
// assembled against (its lines keep the reference's words).
struct MeasuredText {
    fs::path text, reference;
    std::size_t size = 0;
};

// The texts in a folder of their own, made once.
struct LargeTexts {
    fs::path dir, output;
    MeasuredText varied, shortest;
    LargeTexts() {
        dir = fs::temp_directory_path() / "tpfasm-bench-text-check";
        fs::create_directories(dir);
        output = dir / "out.bin";
        const fs::path demo = dir / "demo.bin";
        fs::copy_file(testing::demoShaderPath(texturedPixelShader), demo, fs::copy_options::overwrite_existing);
        varied = make("varied", largeProgram(std::size_t(8) << 20), demo);
        shortest = make("shortest", shortestLines(std::size_t(8) << 20), demo);
    }
    ~LargeTexts() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    MeasuredText make(const std::string& name, const std::string& source, const fs::path& demo) const {
        MeasuredText t{dir / (name + ".txt"), dir / (name + ".bin"), source.size()};
        std::ofstream(t.text, std::ios::binary) << source;
        std::ostringstream out, err;
        tool::runTool({"assemble", t.text.string(), demo.string(), "-o", t.reference.string()}, out, err);
        return t;
    }
};

const LargeTexts& largeTexts() {
    static const LargeTexts texts;
    return texts;
}

// The tool run once per iteration; the peak of the bytes held during it,
// over the text's size.
void runMeasured(benchmark::State& state, const tool::Arguments& args, std::size_t textSize) {
    double perByte = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        peakBytes.store(heldBytes.load());
        const std::size_t before = heldBytes.load();
        const int status = tool::runTool(args, out, err);
        perByte = double(peakBytes.load() - before) / double(textSize);
        if (status != 0) state.SkipWithError(("the tool failed: " + err.str().substr(0, 300)).c_str());
    }
    state.counters["text_MB"] = double(textSize) / (1 << 20);
    state.counters["peak_bytes_per_text_byte"] = perByte;
}

// Which text (0: varied lines, 1: the shortest lines) and, for assemble,
// into which container (0: another program's, 1: its own reference).
const MeasuredText& textOf(const benchmark::State& state) {
    return state.range(0) == 0 ? largeTexts().varied : largeTexts().shortest;
}

void BM_CheckMemory(benchmark::State& state) {
    const MeasuredText& t = textOf(state);
    if (state.range(1) == 0) runMeasured(state, {"check", t.text.string()}, t.size);
    else runMeasured(state, {"check", t.text.string(), t.reference.string()}, t.size);
}
BENCHMARK(BM_CheckMemory)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"shortest", "reference"})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AssembleMemory(benchmark::State& state) {
    const MeasuredText& t = textOf(state);
    const fs::path into = state.range(1) == 0 ? largeTexts().dir / "demo.bin" : t.reference;
    runMeasured(state, {"assemble", t.text.string(), into.string(), "-o", largeTexts().output.string()}, t.size);
}
BENCHMARK(BM_AssembleMemory)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"shortest", "reference"})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
