// The disassembly check, per value, per line and per text: the literal
// formatter, its read-back through the immediate parser, the check of real
// corpus lines against their compiled tokens, and the walk over whole
// corpus listings that the batch makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler/parse_immediate.h"
#include "check/check_line.h"
#include "check/check_records.h"
#include "check/file_context.h"
#include "check/format_float.h"
#include "check/line_walk.h"
#include "container/find_shader_chunk.h"
#include "driver/run_caches.h"
#include "base/split_lines.h"
#include "format/fields.h"
#include "support/corpus.h"

namespace {

using namespace tpfasm;

// Finite words spread over the whole range (not-a-number values would be
// misfits and write the debug file).
std::vector<std::uint32_t> sampleWords() {
    std::vector<std::uint32_t> words;
    for (std::uint64_t w = 0; w <= 0xFFFFFFFFull; w += 65537) {
        if ((std::uint32_t(w) & 0x7F800000u) != 0x7F800000u) words.push_back(std::uint32_t(w));
    }
    return words;
}

void BM_FormatFloatLiteral(benchmark::State& state) {
    const auto words = sampleWords();
    FloatLiteralMemo memo;
    FileContext context;
    context.literals = &memo;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatFloatLiteral(words[i], context));
        if (++i == words.size()) i = 0;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_FormatFloatLiteral);

void BM_ParseImmediate(benchmark::State& state) {
    std::vector<std::string> texts;
    for (std::uint32_t w : sampleWords()) texts.push_back(formatFloatLiteral(w));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseImmediate(texts[i]));
        if (++i == texts.size()) i = 0;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_ParseImmediate);

// The corpus listings that have a shader chunk, with the chunk's words.
struct Listing {
    std::string text;
    TokenList program;
};

const std::vector<Listing>& corpusListings() {
    static const std::vector<Listing> listings = [] {
        std::vector<Listing> all;
        const auto root = testing::corpusRoot();
        if (!root) return all;
        for (const auto& entry : testing::readManifest(*root)) {
            const auto listing = *root / (entry.name + ".asm");
            if (!std::filesystem::exists(listing)) continue;
            const std::string bin = testing::readFileText(*root / (entry.name + ".bin"));
            const ByteBuffer container(bin.begin(), bin.end());
            const auto shader = findShaderChunkSpan(container);
            if (!shader) continue;
            TokenList program(shader->dataSize / 4);
            for (std::size_t k = 0; k < program.size(); ++k)
                program[k] = format::readLe32(container.data() + shader->dataOffset + 4 * k);
            all.push_back({testing::readFileText(listing), std::move(program)});
        }
        return all;
    }();
    return listings;
}

struct Unit {
    std::string text;
    TokenList reference;
};

// Every checked line of the corpus listings (blocks joined), with the
// tokens the walk cuts for it.
const std::vector<Unit>& corpusUnits() {
    static const std::vector<Unit> units = [] {
        std::vector<Unit> all;
        for (const Listing& listing : corpusListings()) {
            LineList lines = splitLines(listing.text);
            checkLines(lines, listing.program, [&](std::string text, TokenList reference) {
                all.push_back({text, reference});
                return text;
            });
        }
        return all;
    }();
    return units;
}

void BM_CheckAndRepairLine(benchmark::State& state) {
    const auto& units = corpusUnits();
    if (units.empty()) {
        state.SkipWithError(testing::corpusMissingMessage().c_str());
        return;
    }
    // Through a run's caches, its records held as a run's threads hold them.
    RunCaches caches;
    CheckRecords records;
    const RunCaches::Loan loan = caches.lend(&records);
    FileContext& context = *loan;
    ByteBuffer out;
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        records.logEntries.clear();
        appendCheckedLine(context, units[i].text, units[i].reference, out);
        benchmark::DoNotOptimize(out.data());
        if (++i == units.size()) i = 0;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
    state.counters["lines"] = double(units.size());
}
BENCHMARK(BM_CheckAndRepairLine);

// A whole listing walked and checked into one buffer, as the batch does
// after the disassembly.
void BM_CheckText(benchmark::State& state) {
    const auto& listings = corpusListings();
    if (listings.empty()) {
        state.SkipWithError(testing::corpusMissingMessage().c_str());
        return;
    }
    RunCaches caches;
    CheckRecords records;
    const RunCaches::Loan loan = caches.lend(&records);
    FileContext& context = *loan;
    ByteBuffer out;
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        records.logEntries.clear();
        checkText(listings[i].text, listings[i].program, &appendCheckedLine, context, out);
        bytes += std::int64_t(listings[i].text.size());
        benchmark::DoNotOptimize(out.data());
        if (++i == listings.size()) i = 0;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CheckText);

}  // namespace

BENCHMARK_MAIN();
