// One whole batch run over a game folder of 10,000 shaders (corpus shaders
// under generated cache names), with our own disassembler, against the I/O
// floor: the same listings, reads and writes without the conversions. The
// ratio of the two is printed at the end; the batch should stay within
// three times the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "check/file_context.h"
#include "driver/batch_run.h"
#include "driver/run_caches.h"
#include "io_floor.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t shaderCount = 10000;

// The game folder, made once and removed at exit. Both benchmarks find
// their output files already there (one floor pass is made up front), so
// neither pays for creating files where the other truncates them.
struct GameFolder {
    GameFolder() {
        // TPFASM_BENCH_DIR puts it on another file system (a memory one
        // shows the conversions' share without the disk's).
        const char* parent = std::getenv("TPFASM_BENCH_DIR");
        root = (parent && *parent ? fs::path(parent) : fs::temp_directory_path()) /
               ("tpfasm-bench-batch-" + std::to_string(shaderCount));
        std::error_code ec;
        fs::remove_all(root, ec);
        error = tpfasm::bench::makeGameFolder(root, shaderCount);
        if (error.empty()) {
            const auto warm = tpfasm::bench::ioFloor(root.string());
            if (!warm.failure.empty()) error = "cannot read or write " + warm.failure;
        }
    }
    ~GameFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    std::string error;
};

const GameFolder& folder() {
    static const GameFolder made;
    return made;
}

// Seconds per run, for the ratio printed after the benchmarks.
double batchSeconds = 0;
double floorSeconds = 0;

void BM_IoFloor(benchmark::State& state) {
    const GameFolder& game = folder();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    tpfasm::bench::FloorFigures figures;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        figures = tpfasm::bench::ioFloor(game.root.string());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!figures.failure.empty()) state.SkipWithError(("cannot read or write " + figures.failure).c_str());
    floorSeconds = total / double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(shaderCount));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(figures.bytesRead + figures.bytesWritten));
}
BENCHMARK(BM_IoFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BatchRun(benchmark::State& state) {
    const GameFolder& game = folder();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    // The encoding table goes to the working directory.
    const fs::path before = fs::current_path();
    fs::current_path(game.root);
    // The tool's own steps, each timed, so that the counters show where the
    // time above the floor goes.
    const tpfasm::BatchSteps tool = tpfasm::defaultBatchSteps();
    double disassembly = 0, rebuild = 0, table = 0;
    const auto timed = [](double& sum, auto&& call) {
        const auto start = std::chrono::steady_clock::now();
        auto result = call();
        sum += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    };
    tpfasm::BatchSteps steps;
    steps.disassembleAndCheck = [&](const tpfasm::ByteBuffer& container, tpfasm::ByteBuffer& out,
                                    tpfasm::FileContext& context) {
        return timed(disassembly, [&] { return tool.disassembleAndCheck(container, out, context); });
    };
    steps.rebuildShaderChunk = [&](const tpfasm::ByteBuffer& text, tpfasm::ByteBuffer container,
                                   tpfasm::FileContext& context) {
        return timed(rebuild, [&] { return tool.rebuildShaderChunk(text, std::move(container), context); });
    };
    steps.writeEncodingTable = [&] { return timed(table, [&] { return tool.writeEncodingTable(); }); };
    int status = tpfasm::exitCompleted;
    double total = 0;
    // The runs share their caches, as runs of one process did when the
    // caches were the process's: every run but the first meets them warm.
    tpfasm::RunCaches caches;
    for (auto _ : state) {
        std::ostringstream console;
        std::ostringstream errors;
        const auto start = std::chrono::steady_clock::now();
        status = tpfasm::runBatch(game.root.string(), steps, caches, console, errors);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    fs::current_path(before);
    if (status != tpfasm::exitCompleted) state.SkipWithError(("batch run ended with status " + std::to_string(status)).c_str());
    batchSeconds = total / double(state.iterations());
    const double runs = double(state.iterations());
    state.counters["disassemble_ms"] = disassembly * 1e3 / runs;
    state.counters["rebuild_ms"] = rebuild * 1e3 / runs;
    state.counters["table_ms"] = table * 1e3 / runs;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(shaderCount));
}
BENCHMARK(BM_BatchRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (batchSeconds > 0 && floorSeconds > 0) {
        std::printf("batch run %.1f ms, I/O floor %.1f ms: %.2f times the floor (%zu shaders)\n",
                    batchSeconds * 1e3, floorSeconds * 1e3, batchSeconds / floorSeconds, shaderCount);
    }
    return 0;
}
