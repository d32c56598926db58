/*
 * Computes the counters of a program's statistics chunk, writes them out as bytes, and carries a
 * stored set of counters along when the program changes. A table of opcode and counter pairs is
 * folded into one bit mask per opcode at compile time. computeStatistics then walks the token list
 * instruction by instruction, adds one for each bit of the mask, and takes the remaining counters
 * from the declarations. Registers and declarations are gathered per phase and folded in by
 * maximum, which for programs other than hull shaders comes to a plain total. followStatistics
 * works on finished counter lists and applies just the difference between two of them.
 */
#include "format/statistics_chunk.h"

#include <algorithm>
#include <array>

#include "format/chunk_strings.h"
#include "format/container_values.h"
#include "format/fields.h"
#include "format/opcode_table.h"
#include "format/opcodes.h"
#include "format/token_fields.h"

namespace tpfasm::format {

namespace {

// Which instruction adds one to which counter; an instruction may have
// rows for several.
constexpr StatisticsCounter statisticsCounters[] = {
    // Floating point.
    {opAdd, statFloatInstructions}, {opMul, statFloatInstructions}, {opMad, statFloatInstructions},
    {opDiv, statFloatInstructions}, {opDp2, statFloatInstructions}, {opDp3, statFloatInstructions},
    {opDp4, statFloatInstructions}, {opMin, statFloatInstructions}, {opMax, statFloatInstructions},
    {opEq, statFloatInstructions}, {opNe, statFloatInstructions}, {opLt, statFloatInstructions},
    {opGe, statFloatInstructions}, {opExp, statFloatInstructions}, {opLog, statFloatInstructions},
    {opRsq, statFloatInstructions}, {opSqrt, statFloatInstructions}, {opRcp, statFloatInstructions},
    {opSincos, statFloatInstructions}, {opFrc, statFloatInstructions},
    {opRoundNe, statFloatInstructions}, {opRoundNi, statFloatInstructions}, {opRoundPi, statFloatInstructions},
    {opRoundZ, statFloatInstructions}, {opDerivRtx, statFloatInstructions}, {opDerivRty, statFloatInstructions},
    {opDerivRtxCoarse, statFloatInstructions}, {opDerivRtyCoarse, statFloatInstructions},
    {opDerivRtxFine, statFloatInstructions}, {opDerivRtyFine, statFloatInstructions},
    {opDadd, statFloatInstructions}, {opDmul, statFloatInstructions}, {opDmax, statFloatInstructions},
    {opDmin, statFloatInstructions}, {opDeq, statFloatInstructions}, {opDge, statFloatInstructions},
    {opDlt, statFloatInstructions}, {opDne, statFloatInstructions}, {opDdiv, statFloatInstructions},
    {opDfma, statFloatInstructions}, {opDrcp, statFloatInstructions},
    // Signed integers.
    {opIadd, statIntInstructions}, {opIeq, statIntInstructions}, {opIge, statIntInstructions},
    {opIlt, statIntInstructions}, {opImad, statIntInstructions}, {opImax, statIntInstructions},
    {opImin, statIntInstructions}, {opImul, statIntInstructions}, {opIne, statIntInstructions},
    {opIneg, statIntInstructions}, {opIshl, statIntInstructions}, {opIshr, statIntInstructions},
    {opIbfe, statIntInstructions}, {opFirstbitShi, statIntInstructions}, {opCountbits, statIntInstructions},
    {opBfrev, statIntInstructions},
    // Unsigned integers and bits.
    {opAnd, statUintInstructions}, {opOr, statUintInstructions}, {opXor, statUintInstructions},
    {opNot, statUintInstructions}, {opUdiv, statUintInstructions}, {opUge, statUintInstructions},
    {opUlt, statUintInstructions}, {opUmax, statUintInstructions}, {opUmin, statUintInstructions},
    {opUshr, statUintInstructions}, {opUmul, statUintInstructions}, {opUmad, statUintInstructions},
    {opUbfe, statUintInstructions}, {opBfi, statUintInstructions}, {opFirstbitHi, statUintInstructions},
    {opFirstbitLo, statUintInstructions}, {opUaddc, statUintInstructions}, {opUsubb, statUintInstructions},
    // Flow control: without a condition, and with one.
    {opBreak, statStaticFlowControl}, {opContinue, statStaticFlowControl}, {opElse, statStaticFlowControl},
    {opRet, statStaticFlowControl},
    {opIf, statDynamicFlowControl}, {opBreakc, statDynamicFlowControl}, {opRetc, statDynamicFlowControl},
    {opContinuec, statDynamicFlowControl}, {opCallc, statDynamicFlowControl}, {opSwitch, statDynamicFlowControl},
    // Geometry-shader output.
    {opCut, statCutInstructions}, {opCutStream, statCutInstructions}, {opEmitThenCut, statCutInstructions},
    {opEmitThenCutStream, statCutInstructions}, {opEmit, statEmitInstructions},
    {opEmitStream, statEmitInstructions}, {opEmitThenCut, statEmitInstructions},
    {opEmitThenCutStream, statEmitInstructions},
    // Textures.
    {opSample, statTextureNormal}, {opSampleClampFeedback, statTextureNormal},
    {opLd, statTextureLoad}, {opLdMs, statTextureLoad}, {opLdRaw, statTextureLoad},
    {opLdStructured, statTextureLoad}, {opLdUavTyped, statTextureLoad}, {opLdFeedback, statTextureLoad},
    {opLdMsFeedback, statTextureLoad}, {opLdRawFeedback, statTextureLoad},
    {opLdStructuredFeedback, statTextureLoad}, {opLdUavTypedFeedback, statTextureLoad},
    {opSampleC, statTextureCompare}, {opSampleCClampFeedback, statTextureCompare},
    {opSampleCLz, statTextureCompare}, {opSampleCLzFeedback, statTextureCompare},
    {opSampleB, statTextureBias}, {opSampleBClampFeedback, statTextureBias},
    {opSampleD, statTextureGradient}, {opSampleDClampFeedback, statTextureGradient},
    // Gathers with a comparison count apart (but not with residency
    // status), and the offset gathers with status not at all.
    {opGather4, statGatherInstructions}, {opGather4Po, statGatherInstructions},
    {opGather4Feedback, statGatherInstructions}, {opGather4CFeedback, statGatherInstructions},
    {opLod, statLodInstructions},
    {opStoreRaw, statTextureStoreInstructions}, {opStoreStructured, statTextureStoreInstructions},
    {opStoreUavTyped, statTextureStoreInstructions},
    // Moves and conversions.
    {opMov, statMovInstructions}, {opMovc, statMovcInstructions}, {opSwapc, statMovcInstructions},
    {opFtoi, statConversionInstructions}, {opFtou, statConversionInstructions},
    {opItof, statConversionInstructions}, {opUtof, statConversionInstructions},
    {opRoundNe, statConversionInstructions}, {opRoundNi, statConversionInstructions},
    {opRoundPi, statConversionInstructions}, {opRoundZ, statConversionInstructions},
    {opFrc, statConversionInstructions}, {opF32tof16, statConversionInstructions},
    {opF16tof32, statConversionInstructions}, {opDtof, statConversionInstructions},
    {opFtod, statConversionInstructions}, {opDtoi, statConversionInstructions},
    {opDtou, statConversionInstructions}, {opItod, statConversionInstructions},
    {opUtod, statConversionInstructions},
    // Compute.
    {opSync, statBarrierInstructions},
    {opAtomicAnd, statInterlockedInstructions}, {opAtomicOr, statInterlockedInstructions},
    {opAtomicXor, statInterlockedInstructions}, {opAtomicCmpStore, statInterlockedInstructions},
    {opAtomicIadd, statInterlockedInstructions}, {opAtomicImax, statInterlockedInstructions},
    {opAtomicImin, statInterlockedInstructions}, {opAtomicUmax, statInterlockedInstructions},
    {opAtomicUmin, statInterlockedInstructions}, {opImmAtomicAlloc, statInterlockedInstructions},
    {opImmAtomicConsume, statInterlockedInstructions}, {opImmAtomicIadd, statInterlockedInstructions},
    {opImmAtomicAnd, statInterlockedInstructions}, {opImmAtomicOr, statInterlockedInstructions},
    {opImmAtomicXor, statInterlockedInstructions}, {opImmAtomicExch, statInterlockedInstructions},
    {opImmAtomicCmpExch, statInterlockedInstructions}, {opImmAtomicImax, statInterlockedInstructions},
    {opImmAtomicImin, statInterlockedInstructions}, {opImmAtomicUmax, statInterlockedInstructions},
    {opImmAtomicUmin, statInterlockedInstructions},
};

// The counters that take each opcode, looked up once per instruction.
struct CounterIndex {
    // An opcode with several table rows has several bits set: opFrc raises both the float and the
    // conversion counter.
    std::array<std::uint64_t, opcodeCount> fields{};  // bit per StatisticsField below 64
    // Runs at compile time for counterIndex, so a table row with an opcode outside the array or a
    // field of 64 or more stops the build. Bits are joined with OR, so a row entered twice still
    // counts once.
    constexpr CounterIndex() {
        // The 1 is widened before the shift; as a plain int it could not reach the fields from 32
        // up.
        for (const StatisticsCounter& c : statisticsCounters) fields[c.opcode] |= std::uint64_t(1) << c.field;
    }
};
constexpr CounterIndex counterIndex;

// A range test on opcode numbers: whatever is numbered from opDclInput to opDclOutputSiv counts,
// so it depends on the order of the opcode enumeration.
bool isInputOrOutputDeclaration(std::uint32_t opcode) {
    return (opcode >= opDclInput && opcode <= opDclOutputSiv);
}

// Counts an instruction that is an instruction of the program, not a
// declaration, a phase marker, a label or a data block.
bool countsAsInstruction(std::uint32_t opcode) {
    // The print kind rules out whole groups of opcodes at once; opLabel is singled out by its
    // number.
    const PrintKind kind = opcodeInfo(opcode).kind;
    return opcode != opLabel && kind != PrintKind::declaration && kind != PrintKind::phase &&
           kind != PrintKind::customData;
}

}  // namespace

// The result has one word per field, indexed by the field's number, with a length set by the
// program's major version. sampleFrequency comes from the caller because the walk does not work it
// out.
std::vector<std::uint32_t> computeStatistics(const TokenList& program, bool sampleFrequency) {
    // An empty program is treated as version 4 and gives a list of zeros, apart from the sample
    // frequency flag.
    const std::uint32_t major = program.empty() ? 4 : majorVersionOf(program[0]);
    std::vector<std::uint32_t> s(statisticsWordCount(major), 0);
    // The high half of the version token holds the kind of program.
    const bool hull = !program.empty() && (program[0] >> 16) == programHull;
    // Running totals of the current phase; they reach the result through endPhase.
    std::uint32_t phaseTemps = 0, phaseDeclarations = 0;
    // Phases with 3, 5 and 2 temporaries leave 5 in the counter, not 10. Calling it with both
    // totals at zero changes nothing.
    auto endPhase = [&] {
        // A hull shader's phases each declare their own registers; the
        // counters take the largest phase.
        s[statTemps] = std::max(s[statTemps], phaseTemps);
        s[statDeclarations] = std::max(s[statDeclarations], phaseDeclarations);
        // Without this reset the next phase would start from the sum of those before it.
        phaseTemps = phaseDeclarations = 0;
    };
    // The first two words are the version token and the program's length, so instructions start at
    // word 2.
    std::size_t at = 2;
    while (at < program.size()) {
        const std::uint32_t token = program[at];
        const std::uint32_t opcode = OpcodeToken::opcode.get(token);
        // Lengths are in words and include the opcode token itself, so adding one to the position
        // lands on the next instruction.
        std::size_t length = OpcodeToken::length.get(token);
        if (opcode == opCustomData) {
            // A custom data block keeps its length in its second word. If the program ends before
            // that word, the length becomes 0 and the walk stops below.
            length = at + 1 < program.size() ? program[at + 1] : 0;
            // The length includes the two header words, and a constant takes four words: a block
            // of 18 words holds (18 - 2) / 4 = 4 constants. The test for at least 2 keeps the
            // unsigned subtraction from wrapping.
            if (CustomDataToken::dataClass.get(token) == customDataImmediateConstantBuffer && length >= 2) s[statDefines] += std::uint32_t(length - 2) / 4;
        }
        // A zero length would leave the position where it is and loop forever. What was counted so
        // far is kept, and the steps after the loop still run.
        if (length == 0) break;
        // Reads the word k places after the opcode token; past the end of the program it gives 0,
        // so a cut-off declaration adds nothing or sets 0.
        const auto word = [&](std::size_t k) { return at + k < program.size() ? program[at + k] : 0u; };
        // Guards the array access, since the opcode comes straight from the token.
        if (opcode < opcodeCount) {
            const std::uint64_t fields = counterIndex.fields[opcode];
            // The loop is bounded by the list, so a counter that this version's list does not hold
            // is passed over instead of written past the end. For opEmitThenCut two bits are set,
            // and both the cut and the emit counter go up.
            for (std::uint32_t f = 0; f < s.size(); ++f) {
                if ((fields >> f) & 1) ++s[f];
            }
        }
        // Counted by kind and not through the table, so an instruction that raises no other
        // counter is still included in the total.
        if (countsAsInstruction(opcode)) ++s[statInstructions];
        // A phase marker closes whatever came before it, and the last phase is closed after the
        // loop. Other programs skip this, so their totals run through to the end.
        if (hull && opcodeInfo(opcode).kind == PrintKind::phase) endPhase();
        if (isInputOrOutputDeclaration(opcode)) ++phaseDeclarations;
        // Values read from declarations: temporaries and temporary arrays add up over several
        // declarations, while for the others the last declaration wins. Temporary arrays go
        // straight into the result and so are summed across phases.
        switch (opcode) {
            case opDclTemps: phaseTemps += word(1); break;
            case opDclIndexableTemp: s[statTempArrays] += word(3); break;
            case opDclGsInputPrimitive: s[statInputPrimitive] = InputPrimitiveControls::primitive.get(token); break;
            case opDclGsOutputPrimitiveTopology: s[statGsOutputTopology] = OutputTopologyControls::topology.get(token); break;
            case opDclMaxOutputVertexCount: s[statGsMaxOutputVertices] = word(1); break;
            default: break;
        }
        // The list's length also follows from the major version, so these fields are written just
        // for version 5 and up.
        if (major >= 5) {
            switch (opcode) {
                case opDclGsInstanceCount: s[statGsInstances] = word(1); break;
                case opDclOutputControlPointCount: s[statControlPoints] = ControlPointCountControls::count.get(token); break;
                case opDclInputControlPointCount:
                    // Patches of N control points are primitive 7 + N.
                    s[statInputPrimitive] = 7 + ControlPointCountControls::count.get(token);
                    // A hull shader takes this counter from its output control point count.
                    // Without the test, the input count could replace it, depending on which
                    // declaration comes last.
                    if (!hull) s[statControlPoints] = ControlPointCountControls::count.get(token);
                    break;
                case opDclTessOutputPrimitive: s[statHsOutputPrimitive] = TessellatorOutputControls::primitive.get(token); break;
                case opDclTessPartitioning: s[statHsPartitioning] = TessellatorPartitioningControls::partitioning.get(token); break;
                case opDclTessDomain: s[statTessellatorDomain] = TessellatorDomainControls::domain.get(token); break;
                default: break;
            }
        }
        // Skips the operands or the data block as well. A length that runs past the end simply
        // finishes the loop.
        at += length;
    }
    // No marker follows the last phase, so it is folded in here; for programs other than hull
    // shaders this is the single call that stores the two totals.
    endPhase();
    s[statSampleFrequency] = sampleFrequency ? 1 : 0;
    return s;
}

// Writes one 32-bit word per counter in list order, so the field numbers fix the layout of the
// chunk.
std::vector<std::uint8_t> writeStatisticsChunk(const std::vector<std::uint32_t>& counters) {
    ChunkBytesOut out;
    for (std::uint32_t c : counters) out.u32(c);
    // The writer ends with this function, so its buffer can be moved from; returning a reference
    // without the move would copy it.
    return std::move(out.bytes());
}

// Keeps any gap between the stored counters and the computed ones: with 12 stored, 10 computed
// before and 13 after, the result is 12 + 13 - 10 = 15.
std::vector<std::uint32_t> followStatistics(const std::vector<std::uint32_t>& stored,
                                            const std::vector<std::uint32_t>& was,
                                            const std::vector<std::uint32_t>& now) {
    // Starting from the stored list keeps its length, and words beyond the shortest of the three
    // lists stay as they were.
    std::vector<std::uint32_t> out = stored;
    const std::size_t words = std::min({stored.size(), was.size(), now.size()});
    for (std::size_t w = 0; w < words; ++w) {
        // An unchanged computed value leaves the stored word alone, even where the two disagree.
        if (was[w] == now[w]) continue;
        // Declared values, unlike counts, are replaced outright, since adding a difference to them
        // would have no meaning.
        if (statisticsFieldIsDeclaredValue(std::uint32_t(w))) {
            out[w] = now[w];
        } else {
            // A count never goes below none.
            const std::int64_t moved = std::int64_t(stored[w]) + std::int64_t(now[w]) - std::int64_t(was[w]);
            // The sum is done in signed 64 bits so that it can go negative before the clamp: 1
            // stored, 5 before and 2 after gives -2, stored as 0, where unsigned 32-bit arithmetic
            // would wrap to a huge count.
            out[w] = std::uint32_t(std::clamp<std::int64_t>(moved, 0, 0xFFFFFFFF));
        }
    }
    return out;
}

}  // namespace tpfasm::format
