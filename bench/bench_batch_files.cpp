// The file side of the batch tool on a large shader cache: listing with
// the wildcard pattern, opening a name that is not there yet (the
// case-insensitive look-up reads the whole folder), and a whole batch run
// with steps that do nothing, i.e. the cost the tool adds per file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "check/file_context.h"
#include "driver/batch_run.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// A folder with `count` compiled-shader names in its ShaderCache, made once
// per size and removed at exit.
struct Cache {
    explicit Cache(int count) {
        root = fs::temp_directory_path() / ("tpfasm-bench-cache-" + std::to_string(count));
        fs::remove_all(root);
        fs::create_directories(root / "ShaderCache");
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%016X-00.bin", 0x10000 + i);
            std::ofstream(root / "ShaderCache" / name, std::ios::binary) << "DXBC";
        }
    }
    ~Cache() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

const Cache& cache(int count) {
    static Cache small(256);
    static Cache large(4096);
    return count <= 256 ? small : large;
}

const char* const pattern = "????????????????" "-??.bin";

void BM_FindFiles(benchmark::State& state) {
    const std::string search = cache(int(state.range(0))).root.string() + "\\ShaderCache\\" + pattern;
    for (auto _ : state) benchmark::DoNotOptimize(tpfasm::platform::findFiles(search));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindFiles)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_NativePathOfANewName(benchmark::State& state) {
    const std::string path = cache(int(state.range(0))).root.string() + "\\shadercache\\NEW-00.txt";
    for (auto _ : state) benchmark::DoNotOptimize(tpfasm::platform::nativePath(path));
}
BENCHMARK(BM_NativePathOfANewName)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_BatchRunPerFile(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::string root = cache(count).root.string();
    tpfasm::BatchSteps steps;
    steps.disassembleAndCheck = [](const tpfasm::ByteBuffer&, tpfasm::ByteBuffer& out, tpfasm::FileContext&) {
        out.assign(4, 'x');
        return std::int32_t(0);
    };
    steps.rebuildShaderChunk = [](const tpfasm::ByteBuffer&, tpfasm::ByteBuffer c, tpfasm::FileContext&) {
        tpfasm::RebuildResult rebuilt;
        rebuilt.container = std::move(c);
        return rebuilt;
    };
    steps.writeEncodingTable = [] { return tpfasm::platform::WriteResult::ok; };
    for (auto _ : state) {
        std::ostringstream console;
        std::ostringstream errors;
        benchmark::DoNotOptimize(tpfasm::runBatch(root, steps, console, errors));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BatchRunPerFile)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
