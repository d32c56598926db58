/*
 * Builds, at compile time, a table indexed by opcode number that tells how each instruction or
 * declaration is laid out and printed. Small builder functions make a row from a name, operand
 * count and type letters, and makeTable assigns the rows and then adjusts the few that need other
 * fields. Two passes follow: one marks the opcodes whose sources keep their own precision, the
 * other spreads the type letters over the operand positions. Both passes must come after the
 * assignments, since assigning a row replaces all of its fields.
 */
#include "disassembler/opcode_table.h"

#include <array>

namespace tpfasm::disasm {

namespace {

using namespace tpfasm::format;

// Operand type letters: f float, i signed integer, u unsigned integer,
// t untyped, d double. Destinations take the letter of their sources so
// that one letter per position suffices.
constexpr LiteralType literalTypeOfLetter(char letter) {
    // Both 'i' and 'u' reach the default and give the same literal type; the difference survives
    // only in the row's letter string. A mistyped letter would also become integer without any
    // error.
    switch (letter) {
        case 'f': return LiteralType::floating;
        case 't': return LiteralType::untyped;
        case 'd': return LiteralType::doubles;
        default: return LiteralType::integer;
    }
}

// The operand count includes destinations, so "add" has 3: one destination and two sources. A row
// without operands gets the trailing blank, which a caller that needs otherwise must clear
// afterwards.
constexpr OpcodeInfo op(const char* name, std::uint8_t operands, const char* types) {
    OpcodeInfo info;
    info.name = name;
    info.operandCount = operands;
    info.types = types;
    info.kind = PrintKind::instruction;
    info.trailingBlank = operands == 0;
    return info;
}

// For instructions that act on a condition, such as "if" or "discard", whose token says whether
// zero or nonzero satisfies it.
constexpr OpcodeInfo tested(const char* name, std::uint8_t operands, const char* types) {
    OpcodeInfo info = op(name, operands, types);
    info.testsZero = true;
    return info;
}

// Takes the row by value and returns the changed copy, so it can wrap another builder within one
// assignment.
constexpr OpcodeInfo nesting(OpcodeInfo info, Nesting n) {
    info.nesting = n;
    return info;
}

// Operands and raw words are counted separately, and the layout gives their order. The letter
// defaults to integer because nearly all declarations carry counts, sizes or indices; the trailing
// blank is left at its default even with no operands.
constexpr OpcodeInfo decl(const char* name, Layout layout, std::uint8_t operands, std::uint8_t raws,
                          const char* types = "i") {
    OpcodeInfo info;
    info.name = name;
    info.layout = layout;
    info.operandCount = operands;
    info.rawCount = raws;
    info.types = types;
    info.kind = PrintKind::declaration;
    return info;
}

// Starts from a row without operands, so it also gets the trailing blank. The reset nesting makes
// a phase begin afresh instead of inheriting the depth of the code before it.
constexpr OpcodeInfo phase(const char* name) {
    OpcodeInfo info = op(name, 0, "i");
    info.kind = PrintKind::phase;
    info.nesting = Nesting::reset;
    return info;
}

// Rows for numbers that are not assigned keep the defaults of OpcodeInfo. Because the table is
// evaluated at compile time, an opcode constant at or beyond opcodeCount fails the build instead
// of writing past the array.
constexpr std::array<OpcodeInfo, opcodeCount> makeTable() {
    std::array<OpcodeInfo, opcodeCount> t{};
    t[opAdd] = op("add", 3, "f");
    t[opAnd] = op("and", 3, "u");
    t[opBreak] = op("break", 0, "i");
    t[opBreakc] = tested("breakc", 1, "u");
    t[opCall] = op("call", 1, "u");
    t[opCallc] = tested("callc", 2, "u");
    t[opCase] = op("case", 1, "i");
    t[opContinue] = op("continue", 0, "i");
    t[opContinuec] = tested("continuec", 1, "u");
    t[opCut] = op("cut", 0, "i");
    t[opDefault] = op("default", 0, "i");
    t[opDerivRtx] = op("deriv_rtx", 2, "f");
    t[opDerivRty] = op("deriv_rty", 2, "f");
    t[opDiscard] = tested("discard", 1, "u");
    t[opDiv] = op("div", 3, "f");
    t[opDp2] = op("dp2", 3, "f");
    t[opDp3] = op("dp3", 3, "f");
    t[opDp4] = op("dp4", 3, "f");
    t[opElse] = nesting(op("else", 0, "i"), Nesting::middle);
    t[opEmit] = op("emit", 0, "i");
    t[opEmitThenCut] = op("emit_then_cut", 0, "i");
    t[opEndif] = nesting(op("endif", 0, "i"), Nesting::close);
    t[opEndloop] = nesting(op("endloop", 0, "i"), Nesting::close);
    t[opEndswitch] = nesting(op("endswitch", 0, "i"), Nesting::close);
    t[opEq] = op("eq", 3, "f");
    t[opExp] = op("exp", 2, "f");
    t[opFrc] = op("frc", 2, "f");
    // A conversion is lettered by what it reads, not by what it writes: ftoi is "f" although its
    // result is an integer, and itof is "i".
    t[opFtoi] = op("ftoi", 2, "f");
    t[opFtou] = op("ftou", 2, "f");
    t[opGe] = op("ge", 3, "f");
    t[opIadd] = op("iadd", 3, "i");
    t[opIf] = nesting(tested("if", 1, "u"), Nesting::open);
    t[opIeq] = op("ieq", 3, "i");
    t[opIge] = op("ige", 3, "i");
    t[opIlt] = op("ilt", 3, "i");
    t[opImad] = op("imad", 4, "i");
    t[opImax] = op("imax", 3, "i");
    t[opImin] = op("imin", 3, "i");
    // Four operands because there are two destinations, the high and the low half of the product.
    // The same holds for umul, for udiv with quotient and remainder, and for sincos with 3
    // operands.
    t[opImul] = op("imul", 4, "i");
    t[opIne] = op("ine", 3, "i");
    t[opIneg] = op("ineg", 2, "i");
    t[opIshl] = op("ishl", 3, "i");
    t[opIshr] = op("ishr", 3, "i");
    t[opItof] = op("itof", 2, "i");
    // A label starts a subroutine body, so the nesting depth is reset here as it is for a hull
    // shader phase.
    t[opLabel] = nesting(op("label", 1, "u"), Nesting::reset);
    t[opLd] = op("ld", 3, "i");
    t[opLdMs] = op("ldms", 4, "i");
    t[opLog] = op("log", 2, "f");
    t[opLoop] = nesting(op("loop", 0, "i"), Nesting::open);
    t[opLt] = op("lt", 3, "f");
    t[opMad] = op("mad", 4, "f");
    t[opMin] = op("min", 3, "f");
    t[opMax] = op("max", 3, "f");
    // Custom data is a block with a length of its own, not an operand list, so no builder fits.
    // Only three fields are set, and the type letters stay at their default for the last pass to
    // read.
    t[opCustomData].name = "customdata";
    t[opCustomData].layout = Layout::customData;
    t[opCustomData].kind = PrintKind::customData;
    // A move copies bits whatever they mean, so the opcode cannot tell which kind of number a
    // literal is; movc, swapc and the stores are untyped for the same reason.
    t[opMov] = op("mov", 2, "t");
    t[opMovc] = op("movc", 4, "t");
    t[opMul] = op("mul", 3, "f");
    t[opNe] = op("ne", 3, "f");
    t[opNop] = op("nop", 0, "i");
    t[opNot] = op("not", 2, "u");
    t[opOr] = op("or", 3, "u");
    t[opResinfo] = op("resinfo", 3, "u");
    t[opResinfo].returnTypeSuffix = true;
    t[opRet] = op("ret", 0, "i");
    t[opRetc] = tested("retc", 1, "u");
    t[opRoundNe] = op("round_ne", 2, "f");
    t[opRoundNi] = op("round_ni", 2, "f");
    t[opRoundPi] = op("round_pi", 2, "f");
    t[opRoundZ] = op("round_z", 2, "f");
    t[opRsq] = op("rsq", 2, "f");
    // The four operands are destination, address, resource and sampler. Variants add to these: a
    // reference value, level or bias makes 5, and the two derivatives of sample_d make 6.
    t[opSample] = op("sample", 4, "f");
    t[opSampleC] = op("sample_c", 5, "f");
    t[opSampleCLz] = op("sample_c_lz", 5, "f");
    t[opSampleL] = op("sample_l", 5, "f");
    t[opSampleD] = op("sample_d", 6, "f");
    t[opSampleB] = op("sample_b", 5, "f");
    t[opSqrt] = op("sqrt", 2, "f");
    t[opSwitch] = nesting(op("switch", 1, "i"), Nesting::open);
    t[opSincos] = op("sincos", 3, "f");
    t[opUdiv] = op("udiv", 4, "u");
    t[opUlt] = op("ult", 3, "u");
    t[opUge] = op("uge", 3, "u");
    t[opUmul] = op("umul", 4, "u");
    t[opUmad] = op("umad", 4, "u");
    t[opUmax] = op("umax", 3, "u");
    t[opUmin] = op("umin", 3, "u");
    t[opUshr] = op("ushr", 3, "u");
    t[opUtof] = op("utof", 2, "u");
    t[opXor] = op("xor", 3, "u");

    // The operand names the register, and the raw word after it holds the return type of each
    // component.
    t[opDclResource] = decl("dcl_resource", Layout::operandsThenRaw, 1, 1);
    t[opDclConstantBuffer] = decl("dcl_constantbuffer", Layout::operands, 1, 0);
    t[opDclSampler] = decl("dcl_sampler", Layout::operands, 1, 0);
    t[opDclIndexRange] = decl("dcl_indexrange", Layout::operandsThenRaw, 1, 1);
    // A raw layout with a count of 0 means that no word follows: the value sits in the bits of the
    // opcode token itself. The same goes for the input primitive, the global flags, the control
    // point counts and the tessellator settings.
    t[opDclGsOutputPrimitiveTopology] = decl("dcl_outputtopology", Layout::raw, 0, 0);
    t[opDclGsInputPrimitive] = decl("dcl_inputprimitive", Layout::raw, 0, 0);
    t[opDclMaxOutputVertexCount] = decl("dcl_maxout", Layout::raw, 0, 1);
    t[opDclInput] = decl("dcl_input", Layout::operands, 1, 0);
    t[opDclInputSgv] = decl("dcl_input_sgv", Layout::operandsThenRaw, 1, 1);
    t[opDclInputSiv] = decl("dcl_input_siv", Layout::operandsThenRaw, 1, 1);
    t[opDclInputPs] = decl("dcl_input_ps", Layout::operands, 1, 0);
    t[opDclInputPsSgv] = decl("dcl_input_ps_sgv", Layout::operandsThenRaw, 1, 1);
    t[opDclInputPsSiv] = decl("dcl_input_ps_siv", Layout::operandsThenRaw, 1, 1);
    t[opDclOutput] = decl("dcl_output", Layout::operands, 1, 0);
    t[opDclOutputSgv] = decl("dcl_output_sgv", Layout::operandsThenRaw, 1, 1);
    t[opDclOutputSiv] = decl("dcl_output_siv", Layout::operandsThenRaw, 1, 1);
    t[opDclTemps] = decl("dcl_temps", Layout::raw, 0, 1);
    // The three raw words are the register number, the number of array elements and the number of
    // components.
    t[opDclIndexableTemp] = decl("dcl_indexableTemp", Layout::raw, 0, 3);
    t[opDclGlobalFlags] = decl("dcl_globalFlags", Layout::raw, 0, 0);

    t[opLod] = op("lod", 4, "f");
    t[opGather4] = op("gather4", 4, "f");
    t[opSamplePos] = op("samplepos", 3, "i");
    t[opSampleInfo] = op("sampleinfo", 2, "u");
    t[opSampleInfo].returnTypeSuffix = true;

    t[opHsDecls] = phase("hs_decls");
    t[opHsControlPointPhase] = phase("hs_control_point_phase");
    t[opHsForkPhase] = phase("hs_fork_phase");
    t[opHsJoinPhase] = phase("hs_join_phase");
    t[opEmitStream] = op("emit_stream", 1, "u");
    t[opCutStream] = op("cut_stream", 1, "u");
    t[opEmitThenCutStream] = op("emit_then_cut_stream", 1, "u");
    // The raw word comes before the operand here, unlike in the declarations that have both. The
    // changes must follow the op call, which fills the row with the values of an ordinary
    // instruction.
    t[opInterfaceCall] = op("fcall", 1, "u");
    t[opInterfaceCall].layout = Layout::rawThenOperands;
    t[opInterfaceCall].rawCount = 1;
    t[opInterfaceCall].kind = PrintKind::interfaceCall;
    t[opBufinfo] = op("bufinfo", 2, "u");
    t[opDerivRtxCoarse] = op("deriv_rtx_coarse", 2, "f");
    t[opDerivRtxFine] = op("deriv_rtx_fine", 2, "f");
    t[opDerivRtyCoarse] = op("deriv_rty_coarse", 2, "f");
    t[opDerivRtyFine] = op("deriv_rty_fine", 2, "f");
    t[opGather4C] = op("gather4_c", 5, "f");
    t[opGather4Po] = op("gather4_po", 5, "ffi");
    // One letter per position: destination and address are float, the offset is integer, resource
    // and sampler are unsigned, and the reference value is float again. The shorter "ffi" of
    // gather4_po can let its last letter run on, since only resource and sampler follow the
    // offset.
    t[opGather4PoC] = op("gather4_po_c", 6, "ffiuuf");
    t[opRcp] = op("rcp", 2, "f");
    t[opF32tof16] = op("f32tof16", 2, "f");
    t[opF16tof32] = op("f16tof32", 2, "u");
    t[opUaddc] = op("uaddc", 4, "u");
    t[opUsubb] = op("usubb", 4, "u");
    t[opCountbits] = op("countbits", 2, "u");
    t[opFirstbitHi] = op("firstbit_hi", 2, "u");
    t[opFirstbitLo] = op("firstbit_lo", 2, "u");
    t[opFirstbitShi] = op("firstbit_shi", 2, "i");
    t[opUbfe] = op("ubfe", 4, "u");
    t[opIbfe] = op("ibfe", 4, "i");
    t[opBfi] = op("bfi", 5, "u");
    t[opBfrev] = op("bfrev", 2, "u");
    t[opSwapc] = op("swapc", 5, "t");
    t[opDclStream] = decl("dcl_stream", Layout::operands, 1, 0);
    t[opDclFunctionBody] = decl("dcl_function_body", Layout::raw, 0, 1);
    // Function tables and interfaces list a varying number of entries, so fixed counts cannot
    // describe them and the layout takes whatever is left of the instruction.
    t[opDclFunctionTable] = decl("dcl_function_table", Layout::rest, 0, 0);
    t[opDclInterface] = decl("dcl_interface", Layout::rest, 0, 0);
    t[opDclInputControlPointCount] = decl("dcl_input_control_point_count", Layout::raw, 0, 0);
    t[opDclOutputControlPointCount] = decl("dcl_output_control_point_count", Layout::raw, 0, 0);
    t[opDclTessDomain] = decl("dcl_tessellator_domain", Layout::raw, 0, 0);
    t[opDclTessPartitioning] = decl("dcl_tessellator_partitioning", Layout::raw, 0, 0);
    t[opDclTessOutputPrimitive] = decl("dcl_tessellator_output_primitive", Layout::raw, 0, 0);
    // The only declaration here with a letter other than "i": its raw word holds the bits of a
    // float, which would print as a huge integer otherwise.
    t[opDclHsMaxTessFactor] = decl("dcl_hs_max_tessfactor", Layout::raw, 0, 1, "f");
    t[opDclHsForkPhaseInstanceCount] = decl("dcl_hs_fork_phase_instance_count", Layout::raw, 0, 1);
    t[opDclHsJoinPhaseInstanceCount] = decl("dcl_hs_join_phase_instance_count", Layout::raw, 0, 1);
    t[opDclThreadGroup] = decl("dcl_thread_group", Layout::raw, 0, 3);
    t[opDclUavTyped] = decl("dcl_uav_typed", Layout::operandsThenRaw, 1, 1);
    t[opDclUavRaw] = decl("dcl_uav_raw", Layout::operands, 1, 0);
    t[opDclUavStructured] = decl("dcl_uav_structured", Layout::operandsThenRaw, 1, 1);
    t[opDclTgsmRaw] = decl("dcl_tgsm_raw", Layout::operandsThenRaw, 1, 1);
    // Two raw words, the stride of an element and the number of elements; the raw variant above
    // needs only its size in bytes.
    t[opDclTgsmStructured] = decl("dcl_tgsm_structured", Layout::operandsThenRaw, 1, 2);
    t[opDclResourceRaw] = decl("dcl_resource_raw", Layout::operands, 1, 0);
    t[opDclResourceStructured] = decl("dcl_resource_structured", Layout::operandsThenRaw, 1, 1);
    t[opLdUavTyped] = op("ld_uav_typed", 3, "u");
    t[opStoreUavTyped] = op("store_uav_typed", 3, "t");
    t[opLdRaw] = op("ld_raw", 3, "u");
    t[opStoreRaw] = op("store_raw", 3, "t");
    t[opLdStructured] = op("ld_structured", 4, "u");
    t[opStoreStructured] = op("store_structured", 4, "t");
    t[opAtomicAnd] = op("atomic_and", 3, "u");
    t[opAtomicOr] = op("atomic_or", 3, "u");
    t[opAtomicXor] = op("atomic_xor", 3, "u");
    t[opAtomicCmpStore] = op("atomic_cmp_store", 4, "u");
    t[opAtomicIadd] = op("atomic_iadd", 3, "i");
    t[opAtomicImax] = op("atomic_imax", 3, "i");
    t[opAtomicImin] = op("atomic_imin", 3, "i");
    t[opAtomicUmax] = op("atomic_umax", 3, "u");
    t[opAtomicUmin] = op("atomic_umin", 3, "u");
    // The imm_ forms also return a value, which adds a destination in front: atomic_iadd has 3
    // operands and imm_atomic_iadd has 4, atomic_cmp_store has 4 and imm_atomic_cmp_exch has 5.
    t[opImmAtomicAlloc] = op("imm_atomic_alloc", 2, "u");
    t[opImmAtomicConsume] = op("imm_atomic_consume", 2, "u");
    t[opImmAtomicIadd] = op("imm_atomic_iadd", 4, "i");
    t[opImmAtomicAnd] = op("imm_atomic_and", 4, "u");
    t[opImmAtomicOr] = op("imm_atomic_or", 4, "u");
    t[opImmAtomicXor] = op("imm_atomic_xor", 4, "u");
    t[opImmAtomicExch] = op("imm_atomic_exch", 4, "u");
    t[opImmAtomicCmpExch] = op("imm_atomic_cmp_exch", 5, "u");
    t[opImmAtomicImax] = op("imm_atomic_imax", 4, "i");
    t[opImmAtomicImin] = op("imm_atomic_imin", 4, "i");
    t[opImmAtomicUmax] = op("imm_atomic_umax", 4, "u");
    t[opImmAtomicUmin] = op("imm_atomic_umin", 4, "u");
    t[opSync] = op("sync", 0, "i");
    t[opSync].kind = PrintKind::sync;
    // Having no operands gave this row the trailing blank, so it has to be cleared after the op
    // call.
    t[opSync].trailingBlank = false;
    t[opDadd] = op("dadd", 3, "d");
    t[opDmax] = op("dmax", 3, "d");
    t[opDmin] = op("dmin", 3, "d");
    t[opDmul] = op("dmul", 3, "d");
    t[opDeq] = op("deq", 3, "d");
    t[opDge] = op("dge", 3, "d");
    t[opDlt] = op("dlt", 3, "d");
    t[opDne] = op("dne", 3, "d");
    t[opDmov] = op("dmov", 2, "d");
    // The condition is a 32-bit mask between double operands: destination d, condition u, then d
    // for both values, the last letter being repeated.
    t[opDmovc] = op("dmovc", 4, "dud");
    t[opDtof] = op("dtof", 2, "d");
    t[opFtod] = op("ftod", 2, "f");
    // Only the last operand, the offset or the sample index, is an integer; the destination and
    // the input being evaluated are float.
    t[opEvalSnapped] = op("eval_snapped", 3, "ffi");
    t[opEvalSampleIndex] = op("eval_sample_index", 3, "ffi");
    t[opEvalCentroid] = op("eval_centroid", 2, "f");
    t[opDclGsInstanceCount] = decl("dcl_gsinstances", Layout::raw, 0, 1);
    t[opAbort] = op("abort", 0, "i");
    t[opDebugBreak] = op("debug_break", 0, "i");
    t[opDdiv] = op("ddiv", 3, "d");
    t[opDfma] = op("dfma", 4, "d");
    t[opDrcp] = op("drcp", 2, "d");
    t[opMsad] = op("msad", 4, "u");
    t[opDtoi] = op("dtoi", 2, "d");
    t[opDtou] = op("dtou", 2, "d");
    t[opItod] = op("itod", 2, "i");
    t[opUtod] = op("utod", 2, "u");
    // Feedback forms have one more operand than their base, the status destination in second
    // place: gather4 has 4 and gather4_s has 5. Where letters differ by position, the string grows
    // by one at the front too, so "ffi" becomes "fffi". The forms with a clamp gain a second
    // operand at the end: sample has 4 and sample_cl_s has 6.
    t[opGather4Feedback] = op("gather4_s", 5, "f");
    t[opGather4CFeedback] = op("gather4_c_s", 6, "f");
    t[opGather4PoFeedback] = op("gather4_po_s", 6, "fffi");
    t[opGather4PoCFeedback] = op("gather4_po_c_s", 7, "fffiuuf");
    t[opLdFeedback] = op("ld_s", 4, "i");
    t[opLdMsFeedback] = op("ldms_s", 5, "i");
    t[opLdUavTypedFeedback] = op("ld_uav_typed_s", 4, "u");
    t[opLdRawFeedback] = op("ld_raw_s", 4, "u");
    t[opLdStructuredFeedback] = op("ld_structured_s", 5, "u");
    t[opSampleLFeedback] = op("sample_l_s", 6, "f");
    t[opSampleCLzFeedback] = op("sample_c_lz_s", 6, "f");
    t[opSampleClampFeedback] = op("sample_cl_s", 6, "f");
    t[opSampleBClampFeedback] = op("sample_b_cl_s", 7, "f");
    t[opSampleDClampFeedback] = op("sample_d_cl_s", 8, "f");
    t[opSampleCClampFeedback] = op("sample_c_cl_s", 7, "f");
    t[opCheckAccessFullyMapped] = op("check_access_fully_mapped", 2, "u");
    // Being in this list is the only thing that sets the flag, so a new conversion, memory access
    // or query has to be added here as well as given a row. The order does not matter, and a
    // repeated entry would change nothing.
    constexpr std::uint32_t ownPrecisionSources[] = {
        // conversions between number kinds and widths
        opFtoi, opFtou, opItof, opUtof, opF32tof16, opF16tof32, opDtof, opFtod, opDtoi, opDtou, opItod, opUtod,
        // sampling, gathers, loads and queries
        opSample, opSampleC, opSampleCLz, opSampleL, opSampleD, opSampleB, opGather4, opGather4C, opGather4Po,
        opGather4PoC, opLod, opLd, opLdMs, opLdUavTyped, opLdRaw, opLdStructured, opResinfo, opSampleInfo,
        opSamplePos, opBufinfo, opEvalSnapped, opEvalSampleIndex, opEvalCentroid,
        opSampleLFeedback, opSampleCLzFeedback, opSampleClampFeedback, opSampleBClampFeedback,
        opSampleDClampFeedback, opSampleCClampFeedback, opGather4Feedback, opGather4CFeedback,
        opGather4PoFeedback, opGather4PoCFeedback, opLdFeedback, opLdMsFeedback, opLdUavTypedFeedback,
        opLdRawFeedback, opLdStructuredFeedback, opCheckAccessFullyMapped,
        // stores and atomic operations on memory
        opStoreUavTyped, opStoreRaw, opStoreStructured, opAtomicAnd, opAtomicOr, opAtomicXor, opAtomicCmpStore,
        opAtomicIadd, opAtomicImax, opAtomicImin, opAtomicUmax, opAtomicUmin, opImmAtomicAlloc,
        opImmAtomicConsume, opImmAtomicIadd, opImmAtomicAnd, opImmAtomicOr, opImmAtomicXor, opImmAtomicExch,
        opImmAtomicCmpExch, opImmAtomicImax, opImmAtomicImin, opImmAtomicUmax, opImmAtomicUmin,
    };
    for (std::uint32_t opcode : ownPrecisionSources) t[opcode].sourcesKeepPrecision = true;
    // Every row is visited, including gaps and custom data, so the default letter string of
    // OpcodeInfo must hold at least one letter; with an empty one the look-ahead would read past
    // its end and the build would fail.
    for (OpcodeInfo& info : t) {
        unsigned letter = 0;
        for (unsigned i = 0; i < info.literalTypes.size(); ++i) {
            info.literalTypes[i] = literalTypeOfLetter(info.types[letter]);
            // Moves on only while another letter follows, so the last one covers all remaining
            // positions. "dud" gives d, u, d, d and so on, and a single "f" fills every position.
            // Slots beyond the operand count are filled too.
            if (info.types[letter + 1] != '\0') ++letter;
        }
    }
    return t;
}

}  // namespace

// Constant initialization means that the table is ready before any dynamic initializer runs, so
// static objects elsewhere may read it.
constexpr std::array<OpcodeInfo, opcodeCount> opcodeTable = makeTable();
// A row with plain defaults, kept apart from the table. It does not go through the letter pass, so
// its literal types are those that OpcodeInfo itself sets.
constexpr OpcodeInfo unknownOpcode{};

}  // namespace tpfasm::disasm
