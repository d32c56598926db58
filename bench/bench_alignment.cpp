// The alignment of an edited text with its reference program on big
// programs: the line matcher alone, the alignment of a whole listing with
// the program it was printed from (unedited, and with an edit every few
// hundred lines), and the per-file assembly with and without it, whose
// ratio is what keeping the reference's words costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "assembler/encode_line.h"
#include "check/assemble_checked.h"
#include "container/make_container.h"
#include "disassembler/print_program.h"
#include "rebuild/reference_alignment.h"
#include "rebuild/sequence_match.h"

namespace {

using namespace tpfasm;

// A pixel shader of `count` instructions after its declarations: a mix of
// lines that repeat and lines that stand once, with float literals whose
// listing spelling (six decimals) does not read back to their bits.
TokenList bigProgram(std::size_t count) {
    std::mt19937 random(7);
    TokenList program{0x00000050u, 0};
    // A line's words, its literal values moved by an ulp or two: the
    // listing prints them as it printed the values before.
    const auto add = [&](const std::string& line) {
        TokenList words = encodeLine(line);
        for (std::size_t j = 0; j < words.size(); ++j) {
            const std::size_t values = words[j] == 0x00004001u ? 1 : words[j] == 0x00004002u ? 4 : 0;
            for (std::size_t v = 1; v <= values && j + v < words.size(); ++v) words[j + v] += 1 + random() % 2;
            j += values;
        }
        program.insert(program.end(), words.begin(), words.end());
    };
    add("dcl_constantbuffer CB0[64], immediateIndexed");
    add("dcl_output o0.xyzw");
    add("dcl_temps 8");
    const char* const masks[] = {"x", "xy", "xyz", "xyzw"};
    for (std::size_t i = 0; i < count; ++i) {
        const std::string r = std::to_string(i % 8), s = std::to_string((i + 3) % 8);
        switch (random() % 4) {
            case 0: add("mul r" + r + ".xyzw, r" + s + ".xyzw, l(0.333333, 0.500000, 0.100000, 2.000000)"); break;
            case 1: add("add r" + r + "." + masks[i % 4] + ", r" + s + ".xyzw, cb0[" + std::to_string(i % 64) + "].xyzw"); break;
            case 2: add("mad r" + r + ".x, r" + s + ".y, l(0.700000), r" + r + ".z"); break;
            default: add("mov r" + r + ".y, r" + s + ".x"); break;
        }
    }
    add("mov o0.xyzw, r0.xyzw");
    add("ret");
    program[1] = std::uint32_t(program.size());
    return program;
}

std::string listingOf(const TokenList& program) {
    std::string text;
    disasm::appendProgram(program.data(), program.size(), text, static_cast<disasm::InstructionMemo*>(nullptr));
    return text;
}

// The listing with every `every`-th instruction line changed (its register
// written as another) and a nop after every `every`-th + 1.
std::string edited(const std::string& listing, std::size_t every) {
    std::string out;
    std::size_t line = 0, start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        std::string text = listing.substr(start, end - start);
        if (line > 10 && line % every == 0 && text.find(" r1.") != std::string::npos)
            text.replace(text.find(" r1."), 4, " r2.");
        out += text + "\n";
        if (line > 10 && line % every == 1) out += "nop\n";
        start = end + 1;
        ++line;
    }
    return out;
}

void BM_MatchSequencesFewEdits(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    std::mt19937 random(3);
    std::vector<Symbol> a(n), b;
    for (Symbol& s : a) s = random() % 1000;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 300 == 0) b.push_back(1000 + Symbol(i));
        if (i % 500 != 0) b.push_back(a[i]);
    }
    for (auto _ : state) benchmark::DoNotOptimize(matchSequences(a, b));
    state.SetItemsProcessed(std::int64_t(state.iterations() * n));
}
BENCHMARK(BM_MatchSequencesFewEdits)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void alignListing(benchmark::State& state, bool edit) {
    const TokenList program = bigProgram(std::size_t(state.range(0)));
    const std::string listing = listingOf(program);
    const std::string text = edit ? edited(listing, 200) : listing;
    const ByteBuffer bytes(text.begin(), text.end());
    for (auto _ : state) benchmark::DoNotOptimize(alignWithReference(bytes, program));
    state.SetItemsProcessed(std::int64_t(state.iterations() * state.range(0)));
}

void BM_AlignUnedited(benchmark::State& state) { alignListing(state, false); }
void BM_AlignEdited(benchmark::State& state) { alignListing(state, true); }
BENCHMARK(BM_AlignUnedited)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignEdited)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void assembleListing(benchmark::State& state, WordsFrom from) {
    const TokenList program = bigProgram(std::size_t(state.range(0)));
    const std::string text = edited(listingOf(program), 200);
    const ByteBuffer bytes(text.begin(), text.end());
    const ByteBuffer container = testing::makeContainer({{"SHEX", testing::wordsAsBytes(program)}});
    for (auto _ : state) benchmark::DoNotOptimize(assembleChecked(bytes, container, from));
    state.SetItemsProcessed(std::int64_t(state.iterations() * state.range(0)));
}

void BM_AssembleKeepingReference(benchmark::State& state) { assembleListing(state, WordsFrom::reference); }
void BM_AssembleFromText(benchmark::State& state) { assembleListing(state, WordsFrom::text); }
BENCHMARK(BM_AssembleKeepingReference)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssembleFromText)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
