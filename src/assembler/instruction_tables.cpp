#include "assembler/instruction_tables.h"

#include <array>
#include <unordered_map>

#include "format/declaration_values.h"
#include "format/keywords.h"
#include "format/opcodes.h"
#include "format/operand_types.h"

namespace tpfasm {

namespace {

using namespace format;

struct InstructionRow {
    std::string_view name;
    int operandCount;
    std::uint32_t opcode;
    int destinationCount = 1;
};

// Name, operand count, opcode, destination count (1 unless given). A count
// of 0 marks instructions whose operands are all sources: conditional flow
// control, "switch", the atomics and the UAV / shared-memory declarations.
constexpr InstructionRow instructionRows[] = {
    {"add", 3, opAdd},
    {"and", 3, opAnd},
    {"break", 0, opBreak},
    {"breakc_nz", 1, opBreakc, 0},
    {"breakc_z", 1, opBreakc, 0},
    {"case", 1, opCase},
    {"continue", 0, opContinue},
    {"continuec_nz", 1, opContinuec, 0},
    {"continuec_z", 1, opContinuec, 0},
    {"cut", 0, opCut},
    {"default", 0, opDefault},
    {"deriv_rtx", 2, opDerivRtx},
    {"deriv_rty", 2, opDerivRty},
    {"discard_nz", 1, opDiscard, 0},
    {"discard_z", 1, opDiscard, 0},
    {"div", 3, opDiv},
    {"dp2", 3, opDp2},
    {"dp3", 3, opDp3},
    {"dp4", 3, opDp4},
    {"else", 0, opElse},
    {"emit", 0, opEmit},
    {"emit_then_cut", 0, opEmitThenCut},
    {"endif", 0, opEndif},
    {"endloop", 0, opEndloop},
    {"endswitch", 0, opEndswitch},
    {"eq", 3, opEq},
    {"exp", 2, opExp},
    {"frc", 2, opFrc},
    {"ftoi", 2, opFtoi},
    {"ftou", 2, opFtou},
    {"ge", 3, opGe},
    {"iadd", 3, opIadd},
    {"if_nz", 1, opIf, 0},
    {"if_z", 1, opIf, 0},
    {"ieq", 3, opIeq},
    {"ige", 3, opIge},
    {"ilt", 3, opIlt},
    {"imad", 4, opImad},
    {"imax", 3, opImax},
    {"imin", 3, opImin},
    {"imul", 4, opImul, 2},
    {"ine", 3, opIne},
    {"ineg", 2, opIneg},
    {"ishl", 3, opIshl},
    {"ishr", 3, opIshr},
    {"itof", 2, opItof},
    {"ld", 3, opLd},
    {"ldms", 4, opLdMs},
    {"log", 2, opLog},
    {"loop", 0, opLoop},
    {"lt", 3, opLt},
    {"mad", 4, opMad},
    {"min", 3, opMin},
    {"max", 3, opMax},
    {"mov", 2, opMov},
    {"movc", 4, opMovc},
    {"mul", 3, opMul},
    {"ne", 3, opNe},
    {"nop", 0, opNop},
    {"not", 2, opNot},
    {"or", 3, opOr},
    {"resinfo", 3, opResinfo},
    {"ret", 0, opRet},
    {"retc_nz", 1, opRetc, 0},
    {"retc_z", 1, opRetc, 0},
    {"round_ne", 2, opRoundNe},
    {"round_ni", 2, opRoundNi},
    {"round_pi", 2, opRoundPi},
    {"round_nz", 2, opRoundZ},
    {"round_z", 2, opRoundZ},
    {"rsq", 2, opRsq},
    {"sample", 4, opSample},
    {"sample_c", 5, opSampleC},
    {"sample_c_lz", 5, opSampleCLz},
    {"sample_l", 5, opSampleL},
    {"sample_d", 6, opSampleD},
    {"sampled", 6, opSampleD},
    {"sample_b", 5, opSampleB},
    {"sqrt", 2, opSqrt},
    {"switch", 1, opSwitch, 0},
    {"sincos", 3, opSincos, 2},
    {"udiv", 4, opUdiv, 2},
    {"ult", 3, opUlt},
    {"uge", 3, opUge},
    {"umul", 4, opUmul, 2},
    {"umax", 3, opUmax},
    {"umin", 3, opUmin},
    {"ushr", 3, opUshr},
    {"utof", 2, opUtof},
    {"xor", 3, opXor},
    {"lod", 4, opLod},
    {"gather4", 4, opGather4},
    {"samplepos", 3, opSamplePos},
    {"sampleinfo", 2, opSampleInfo},
    {"bufinfo", 2, opBufinfo},
    {"deriv_rtx_coarse", 2, opDerivRtxCoarse},
    {"deriv_rtx_fine", 2, opDerivRtxFine},
    {"deriv_rty_coarse", 2, opDerivRtyCoarse},
    {"deriv_rty_fine", 2, opDerivRtyFine},
    {"gather4_c", 5, opGather4C},
    {"gather4_po", 5, opGather4Po},
    {"gather4_po_c", 6, opGather4PoC},
    {"rcp", 2, opRcp},
    {"f32tof16", 2, opF32tof16},
    {"f16tof32", 2, opF16tof32},
    {"uaddc", 4, opUaddc},
    {"usubb", 4, opUsubb},
    {"countbits", 2, opCountbits},
    {"firstbit_hi", 2, opFirstbitHi},
    {"firstbit_lo", 2, opFirstbitLo},
    {"firstbit_shi", 2, opFirstbitShi},
    {"ubfe", 4, opUbfe},
    {"ibfe", 4, opIbfe},
    {"bfi", 5, opBfi},
    {"bfrev", 2, opBfrev},
    {"swapc", 5, opSwapc, 2},
    {"dcl_thread_group", 3, opDclThreadGroup},
    {"dcl_uav_raw", 1, opDclUavRaw, 0},
    {"dcl_uav_structured", 2, opDclUavStructured, 0},
    {"dcl_tgsm_raw", 2, opDclTgsmRaw, 0},
    {"dcl_tgsm_structured", 3, opDclTgsmStructured, 0},
    {"ld_uav_typed", 3, opLdUavTyped},
    {"ld_raw", 3, opLdRaw},
    {"store_raw", 3, opStoreRaw},
    {"ld_structured", 4, opLdStructured},
    {"store_structured", 4, opStoreStructured},
    {"atomic_and", 3, opAtomicAnd, 0},
    {"atomic_or", 3, opAtomicOr, 0},
    {"atomic_xor", 3, opAtomicXor, 0},
    {"atomic_cmp_store", 4, opAtomicCmpStore, 0},
    {"atomic_iadd", 3, opAtomicIadd, 0},
    {"atomic_imax", 3, opAtomicImax, 0},
    {"atomic_imin", 3, opAtomicImin, 0},
    {"atomic_umax", 3, opAtomicUmax, 0},
    {"atomic_umin", 3, opAtomicUmin, 0},
    {"imm_atomic_alloc", 2, opImmAtomicAlloc},
    {"imm_atomic_consume", 2, opImmAtomicConsume},
    {"imm_atomic_iadd", 4, opImmAtomicIadd},
    {"imm_atomic_and", 4, opImmAtomicAnd},
    {"imm_atomic_or", 4, opImmAtomicOr},
    {"imm_atomic_xor", 4, opImmAtomicXor},
    {"imm_atomic_exch", 4, opImmAtomicExch},
    {"imm_atomic_cmp_exch", 5, opImmAtomicCmpExch},
    {"imm_atomic_imax", 4, opImmAtomicImax},
    {"imm_atomic_imin", 4, opImmAtomicImin},
    {"imm_atomic_umax", 4, opImmAtomicUmax},
    {"imm_atomic_umin", 4, opImmAtomicUmin},
    {"dadd", 3, opDadd},
    {"dmax", 3, opDmax},
    {"dmin", 3, opDmin},
    {"dmul", 3, opDmul},
    {"deq", 3, opDeq},
    {"dge", 3, opDge},
    {"dlt", 3, opDlt},
    {"dne", 3, opDne},
    {"dmov", 2, opDmov},
    {"dmovc", 4, opDmovc},
    {"dtof", 2, opDtof},
    {"ftod", 2, opFtod},
    {"eval_snapped", 3, opEvalSnapped},
    {"eval_sample_index", 3, opEvalSampleIndex},
    {"eval_centroid", 2, opEvalCentroid},
    {"dcl_gsinstances", 1, opDclGsInstanceCount},
    {"abort", 0, opAbort},
    {"ddiv", 3, opDdiv},
    {"dfma", 4, opDfma},
    {"drcp", 2, opDrcp},
    {"msad", 4, opMsad},
    {"dtoi", 2, opDtoi},
    {"dtou", 2, opDtou},
    {"itod", 2, opItod},
    {"utod", 2, opUtod},
};

struct VariantRow {
    std::string_view name;
    int operandCount;
    std::uint32_t opcode;
    int variantBits;
};

// Name, operand count, opcode, variant bits (1 "_aoffimmi", 2 "_indexable").
constexpr VariantRow variantRows[] = {
    {"ld_aoffimmi", 3, opLd, 1},
    {"ld_indexable", 3, opLd, 2},
    {"ld_aoffimmi_indexable", 3, opLd, 3},
    {"ldms_aoffimmi", 4, opLdMs, 1},
    {"ldms_indexable", 4, opLdMs, 2},
    {"ldms_aoffimmi_indexable", 4, opLdMs, 3},
    {"resinfo_indexable", 3, opResinfo, 2},
    {"sample_aoffimmi", 4, opSample, 1},
    {"sample_indexable", 4, opSample, 2},
    {"sample_aoffimmi_indexable", 4, opSample, 3},
    {"sample_c_aoffimmi", 5, opSampleC, 1},
    {"sample_c_indexable", 5, opSampleC, 2},
    {"sample_c_aoffimmi_indexable", 5, opSampleC, 3},
    {"sample_c_lz_aoffimmi", 5, opSampleCLz, 1},
    {"sample_c_lz_indexable", 5, opSampleCLz, 2},
    {"sample_c_lz_aoffimmi_indexable", 5, opSampleCLz, 3},
    {"sample_l_aoffimmi", 5, opSampleL, 1},
    {"sample_l_indexable", 5, opSampleL, 2},
    {"sample_l_aoffimmi_indexable", 5, opSampleL, 3},
    {"sample_d_aoffimmi", 6, opSampleD, 1},
    {"sample_d_indexable", 6, opSampleD, 2},
    {"sample_d_aoffimmi_indexable", 6, opSampleD, 3},
    {"sample_b_aoffimmi", 5, opSampleB, 1},
    {"sample_b_indexable", 5, opSampleB, 2},
    {"sample_b_aoffimmi_indexable", 5, opSampleB, 3},
    {"gather4_aoffimmi", 4, opGather4, 1},
    {"gather4_indexable", 4, opGather4, 2},
    {"gather4_aoffimmi_indexable", 4, opGather4, 3},
    {"bufinfo_indexable", 2, opBufinfo, 2},
    {"gather4_c_aoffimmi", 5, opGather4C, 1},
    {"gather4_c_indexable", 5, opGather4C, 2},
    {"gather4_c_aoffimmi_indexable", 5, opGather4C, 3},
    {"gather4_po_indexable", 5, opGather4Po, 2},
    {"gather4_po_c_indexable", 6, opGather4PoC, 2},
    {"ld_uav_typed_indexable", 3, opLdUavTyped, 2},
    {"ld_raw_indexable", 3, opLdRaw, 2},
    {"ld_structured_indexable", 4, opLdStructured, 2},
};

// "dcl_output oMask" declares the coverage mask with no component at all,
// where the general output rule would store the one-component token.
constexpr std::uint32_t coverageMaskOutputToken = operandOutputCoverageMask << 12;
constexpr std::uint32_t dclOutputOneOperand = opDclOutput | (2u << 24);

template <typename Row, typename Entry, std::size_t N, typename Make>
std::unordered_map<std::string_view, Entry> buildMap(const Row (&rows)[N], Make make) {
    std::unordered_map<std::string_view, Entry> map;
    map.reserve(N);
    for (const Row& row : rows) map.emplace(row.name, make(row));
    return map;
}

// Each map is made on first use, which the definitions after them make
// happen during start-up; a lookup from another file's start-up code still
// finds its map made.
const std::unordered_map<std::string_view, InstructionEntry>& instructionTable() {
    static const auto map = buildMap<InstructionRow, InstructionEntry>(instructionRows, [](const InstructionRow& row) {
        return InstructionEntry{row.operandCount, row.opcode, row.destinationCount};
    });
    return map;
}

const std::unordered_map<std::string_view, VariantEntry>& variantTable() {
    static const auto map = buildMap<VariantRow, VariantEntry>(variantRows, [](const VariantRow& row) {
        return VariantEntry{row.operandCount, row.opcode, row.variantBits};
    });
    return map;
}

[[maybe_unused]] const auto& instructionTableAtStartUp = instructionTable();
[[maybe_unused]] const auto& variantTableAtStartUp = variantTable();

// Searched in order; a line of another length is rejected on its length,
// so most lines cost nothing here.
struct FixedLine {
    std::string_view line;
    std::array<std::uint32_t, 2> tokens;
};

constexpr FixedLine fixedLineTable[] = {
    {"dcl_output oMask", {dclOutputOneOperand, coverageMaskOutputToken}},
};

// Extended opcode tokens: kind in bits 0-5, bit 31 when another follows.
constexpr std::uint32_t extendedFollows = 0x80000000u;

constexpr std::uint32_t dimensionToken(ResourceDimension dimension) {
    return extendedFollows | (std::uint32_t(dimension) << 6) | extendedOpcodeResourceDim;
}

}  // namespace

const InstructionEntry* lookupInstruction(std::string_view name) {
    const auto& table = instructionTable();
    const auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

const VariantEntry* lookupVariant(std::string_view name) {
    const auto& table = variantTable();
    const auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

std::optional<TokenList> lookupFixedLine(std::string_view line) {
    for (const FixedLine& fixed : fixedLineTable) {
        if (fixed.line == line) return TokenList(fixed.tokens.begin(), fixed.tokens.end());
    }
    return std::nullopt;
}

std::size_t instructionTableSize() { return instructionTable().size(); }
std::size_t variantTableSize() { return variantTable().size(); }
std::size_t fixedLineTableSize() { return std::size(fixedLineTable); }

std::optional<std::uint32_t> resourceDimensionToken(std::string_view group) {
    if (group.size() < 2 || group.front() != '(' || group.back() != ')') return std::nullopt;
    const Keyword* dimension = findKeyword(resourceDimensions, group.substr(1, group.size() - 2), inIndexableGroup);
    if (dimension == nullptr) return std::nullopt;
    return dimensionToken(ResourceDimension(dimension->value));
}

}  // namespace tpfasm
