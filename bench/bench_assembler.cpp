// The assembler on real shaders: encodeLine over every line the rebuild
// hands it from the corpus listings (items are lines), and the rebuild of
// each listing into its own container (items are shaders).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assembler/encode_line.h"
#include "assembler/encoding_cache.h"
#include "rebuild/assemble_text.h"
#include "rebuild/rebuild.h"
#include "support/corpus.h"

namespace {

using tpfasm::ByteBuffer;

struct Pair {
    ByteBuffer text;
    ByteBuffer container;
};

const std::vector<Pair>& corpusPairs() {
    static const std::vector<Pair> pairs = [] {
        std::vector<Pair> out;
        const auto root = tpfasm::testing::corpusRoot();
        if (!root) return out;
        for (const auto& entry : tpfasm::testing::readManifest(*root)) {
            const auto asmPath = *root / (entry.name + ".asm");
            if (!std::filesystem::is_regular_file(asmPath)) continue;
            const std::string text = tpfasm::testing::readFileText(asmPath);
            const std::string bin = tpfasm::testing::readFileText(*root / (entry.name + ".bin"));
            out.push_back({ByteBuffer(text.begin(), text.end()), ByteBuffer(bin.begin(), bin.end())});
        }
        return out;
    }();
    return pairs;
}

// The texts the rebuild gives encodeLine: cleaned lines and joined blocks.
const std::vector<std::string>& corpusLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        for (const Pair& pair : corpusPairs()) {
            tpfasm::assembleText(pair.text, [&](std::string line) {
                out.push_back(line);
                return tpfasm::TokenList();
            });
        }
        return out;
    }();
    return lines;
}

// Every corpus line through `encode`, once per iteration.
template <typename Encode>
void encodeCorpusLines(benchmark::State& state, const Encode& encode) {
    const auto& lines = corpusLines();
    if (lines.empty()) {
        state.SkipWithError(tpfasm::testing::corpusMissingMessage().c_str());
        return;
    }
    for (auto _ : state) {
        for (const std::string& line : lines) benchmark::DoNotOptimize(encode(line));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(lines.size()));
}

void BM_EncodeLine(benchmark::State& state) {
    encodeCorpusLines(state, [](const std::string& line) { return tpfasm::encodeLine(line); });
}
BENCHMARK(BM_EncodeLine)->Unit(benchmark::kMillisecond);

// The same lines handed over as views, the way the check and the rebuild
// give them.
void BM_EncodeLineView(benchmark::State& state) {
    encodeCorpusLines(state, [](const std::string& line) { return tpfasm::encodeLineView(line); });
}
BENCHMARK(BM_EncodeLineView)->Unit(benchmark::kMillisecond);

// The cache's lookup of a text it holds: every corpus line, met before.
void BM_EncodingCacheHit(benchmark::State& state) {
    tpfasm::EncodingCache cache;
    tpfasm::TokenList spare;
    for (const std::string& line : corpusLines()) cache.encode(line, spare);
    encodeCorpusLines(state, [&](const std::string& line) { return cache.encode(line, spare).size(); });
}
BENCHMARK(BM_EncodingCacheHit)->Unit(benchmark::kMillisecond);

void BM_RebuildShaderChunk(benchmark::State& state) {
    const auto& pairs = corpusPairs();
    if (pairs.empty()) {
        state.SkipWithError(tpfasm::testing::corpusMissingMessage().c_str());
        return;
    }
    // Through a run's cache, as the batch rebuilds.
    tpfasm::EncodingCache cache;
    for (auto _ : state) {
        for (const Pair& pair : pairs)
            benchmark::DoNotOptimize(tpfasm::rebuildShaderChunk(pair.text, pair.container, &cache));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(pairs.size()));
}
BENCHMARK(BM_RebuildShaderChunk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
