// The statistics chunk (STAT): counters the compiler keeps about a
// program, 29 words for shader model 4 and 37 from model 5 on. Most are
// counts of the program's instructions by kind, or values of its
// declarations; they are computed here from the program's words, by one
// table of which instruction adds to which counter.
//
// The compiler counts some of them on its own form of the program before
// it is written out (moves it later folded, loops it unrolled, the
// instructions of a hull shader's phases), so that a program's words do
// not always give its compiler's figures: those counters are the best
// rule the corpora showed.
#pragma once

#include <cstdint>
#include <vector>

#include "base/types.h"

namespace tpfasm::format {

enum StatisticsField : std::uint32_t {
    statInstructions = 0,
    statTemps = 1,
    statDefines = 2,  // immediate-constant-buffer vectors
    statDeclarations = 3,  // input and output declarations
    statFloatInstructions = 4,
    statIntInstructions = 5,
    statUintInstructions = 6,
    statStaticFlowControl = 7,
    statDynamicFlowControl = 8,
    statMacroInstructions = 9,
    statTempArrays = 10,
    statArrayInstructions = 11,
    statCutInstructions = 12,
    statEmitInstructions = 13,
    statTextureNormal = 14,
    statTextureLoad = 15,
    statTextureCompare = 16,
    statTextureBias = 17,
    statTextureGradient = 18,
    statMovInstructions = 19,
    statMovcInstructions = 20,
    statConversionInstructions = 21,
    statUnused22 = 22,
    statInputPrimitive = 23,
    statGsOutputTopology = 24,
    statGsMaxOutputVertices = 25,
    statGatherInstructions = 26,
    statLodInstructions = 27,
    statSampleFrequency = 28,
    // Shader model 5 on.
    statGsInstances = 29,
    statControlPoints = 30,
    statHsOutputPrimitive = 31,
    statHsPartitioning = 32,
    statTessellatorDomain = 33,
    statBarrierInstructions = 34,
    statInterlockedInstructions = 35,
    statTextureStoreInstructions = 36,
};

// The counters that hold a value a declaration gives (a primitive, a
// topology, a count of vertices or points, a tessellator setting), not a
// count of instructions: a program that changes it has the new value,
// where a count moves by the difference.
inline constexpr StatisticsField statisticsDeclaredValues[] = {
    statInputPrimitive, statGsOutputTopology, statGsMaxOutputVertices, statSampleFrequency, statGsInstances,
    statControlPoints,  statHsOutputPrimitive, statHsPartitioning,     statTessellatorDomain,
};

constexpr bool statisticsFieldIsDeclaredValue(std::uint32_t field) {
    for (StatisticsField declared : statisticsDeclaredValues) {
        if (declared == field) return true;
    }
    return false;
}

constexpr std::uint32_t statisticsWords4 = 29;
constexpr std::uint32_t statisticsWords5 = 37;

constexpr std::uint32_t statisticsWordCount(std::uint32_t major) { return major >= 5 ? statisticsWords5 : statisticsWords4; }

// One instruction's part: which counter it adds one to.
struct StatisticsCounter {
    std::uint32_t opcode;
    StatisticsField field;
};

// The counters of a program (its version and length words first), as
// many as its model's chunk holds; `sampleFrequency` is what the
// signatures and interpolation modes say (the listing's "Pixel Shader
// runs at sample frequency").
std::vector<std::uint32_t> computeStatistics(const TokenList& program, bool sampleFrequency);

// The chunk's data.
std::vector<std::uint8_t> writeStatisticsChunk(const std::vector<std::uint32_t>& counters);

// The counters of a compiled shader whose program changed from `was` to
// `now` (each computed as computeStatistics does): where the two agree the
// compiler's own figure stays, a count moves by the difference (what the
// compiler counted on its own form of the program stays counted), and a
// declared value is the new one. `stored` has as many words as `was`.
std::vector<std::uint32_t> followStatistics(const std::vector<std::uint32_t>& stored,
                                            const std::vector<std::uint32_t>& was,
                                            const std::vector<std::uint32_t>& now);

}  // namespace tpfasm::format
