// Our disassembler over the corpus: whole listings (comment header,
// program, footer) and the program part alone, per shader and per byte.
// The listings look instructions up in the thread's memo of printed
// lines: argument 0 starts every pass over the corpus with an empty memo
// (as one batch over these shaders), 1 keeps it from pass to pass (every
// line met before); the program lines also run with no memo (2).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "container/find_shader_chunk.h"
#include "disassembler/disassemble.h"
#include "disassembler/instruction_memo.h"
#include "disassembler/print_program.h"
#include "disassembler/program_fault.h"
#include "format/fields.h"
#include "support/corpus.h"

namespace {

struct Corpus {
    std::vector<std::string> containers;
    std::vector<std::vector<std::uint32_t>> programs;
    std::size_t bytes = 0;
    std::size_t programBytes = 0;
};

const Corpus& corpus() {
    static const Corpus loaded = [] {
        Corpus c;
        const auto root = tpfasm::testing::corpusRoot();
        if (!root) return c;
        for (const char* folder : {"pairs", "binonly"}) {
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(*root / folder, ec);
                 it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                if (ec) break;
                if (it->path().extension() != ".bin") continue;
                std::string bin = tpfasm::testing::readFileText(it->path());
                const auto* data = reinterpret_cast<const std::uint8_t*>(bin.data());
                const auto chunk = tpfasm::findShaderChunkSpan(data, bin.size());
                if (!chunk) continue;
                std::vector<std::uint32_t> words(chunk->dataSize / 4);
                for (std::size_t i = 0; i < words.size(); ++i)
                    words[i] = tpfasm::format::readLe32(data + chunk->dataOffset + 4 * i);
                c.bytes += bin.size();
                c.programBytes += chunk->dataSize;
                c.containers.push_back(std::move(bin));
                c.programs.push_back(std::move(words));
            }
        }
        return c;
    }();
    return loaded;
}

// The whole listing of every corpus container, one after another.
void BM_DisassembleCorpus(benchmark::State& state) {
    const Corpus& c = corpus();
    if (c.containers.empty()) {
        state.SkipWithError(tpfasm::testing::corpusMissingMessage().c_str());
        return;
    }
    std::string text;
    // Through a memo, as a run prints: emptied before every round (0), or
    // kept warm (1).
    tpfasm::disasm::InstructionMemo memo;
    for (auto _ : state) {
        if (state.range(0) == 0) memo.clear();
        for (const std::string& bin : c.containers) {
            // As a caller that reuses one string for every listing.
            text.clear();
            tpfasm::disassembleShader(reinterpret_cast<const std::uint8_t*>(bin.data()), bin.size(),
                                      tpfasm::disassembleEnableDefaultValuePrints, text, &memo);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(c.containers.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(c.bytes));
    state.counters["shaders"] = double(c.containers.size());
}
BENCHMARK(BM_DisassembleCorpus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The program lines alone, into one reused string.
void BM_ProgramLinesCorpus(benchmark::State& state) {
    const Corpus& c = corpus();
    if (c.programs.empty()) {
        state.SkipWithError(tpfasm::testing::corpusMissingMessage().c_str());
        return;
    }
    std::string text;
    tpfasm::disasm::InstructionMemo own;
    tpfasm::disasm::InstructionMemo* memo = state.range(0) == 2 ? nullptr : &own;
    for (auto _ : state) {
        if (state.range(0) == 0) memo->clear();
        for (const auto& program : c.programs) {
            text.clear();
            tpfasm::disasm::appendProgram(program.data(), program.size(), text, memo);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(c.programs.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(c.programBytes));
}
BENCHMARK(BM_ProgramLinesCorpus)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every instruction decoded and nothing printed: the read-back's walk of a
// program (no memo of printed lines to skip the decoding).
void BM_DecodeCorpus(benchmark::State& state) {
    const Corpus& c = corpus();
    if (c.programs.empty()) {
        state.SkipWithError(tpfasm::testing::corpusMissingMessage().c_str());
        return;
    }
    for (auto _ : state) {
        for (const auto& program : c.programs) {
            auto fault = tpfasm::disasm::programFault(program.data(), program.size());
            benchmark::DoNotOptimize(fault);
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(c.programs.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(c.programBytes));
}
BENCHMARK(BM_DecodeCorpus)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
