/*
 * Builds the table that describes each opcode to both directions of the program: its name, operand
 * and raw word counts, literal types, nesting, and the columns for the assembler. Small helpers
 * make a row: op() or decl() starts it, and wrappers such as plain(), rule() or twoDestinations()
 * change single columns of the copy they are given. makeTable() first assigns the rows by opcode,
 * then marks groups of them, and last expands the type letters into one literal type per operand
 * position. That order matters, since assigning a row replaces everything set in it before.
 */
#include "format/opcode_table.h"

#include <array>

namespace tpfasm::format {

namespace {

// Operand type letters: f float, i signed integer, u unsigned integer,
// t untyped, d double. Destinations take the letter of their sources so
// that one letter per position suffices.
constexpr LiteralType literalTypeOfLetter(char letter) {
    // Both 'i' and 'u' end in the default case, so the signedness in a row's letters is not kept
    // in the literal type. A mistyped letter would also count as integer.
    switch (letter) {
        case 'f': return LiteralType::floating;
        case 't': return LiteralType::untyped;
        case 'd': return LiteralType::doubles;
        default: return LiteralType::integer;
    }
}

// Starts an instruction row. With two operands or more the first is taken as the destination:
// "add" with 3 has one destination and two sources, "breakc" with 1 only reads. Rows that differ
// are wrapped in noDestinations() or twoDestinations(). The name and types pointers are kept, so
// they must be string literals or live as long.
constexpr OpcodeInfo op(const char* name, std::uint8_t operands, const char* types) {
    OpcodeInfo info;
    info.name = name;
    info.operandCount = operands;
    info.types = types;
    info.kind = PrintKind::instruction;
    info.trailingBlank = operands == 0;
    info.destinations = operands >= 2 ? 1 : 0;
    return info;
}

// Marks an instruction with a zero or nonzero test, the choice that opcode token bit 18 makes
// between "_z" and "_nz". The name is given without either suffix.
constexpr OpcodeInfo tested(const char* name, std::uint8_t operands, const char* types) {
    OpcodeInfo info = op(name, operands, types);
    info.testsZero = true;
    return info;
}

// Like the other wrappers, works on a copy and returns it, so wrappers that set different columns
// can be put around a row in any order.
constexpr OpcodeInfo nesting(OpcodeInfo info, Nesting n) {
    info.nesting = n;
    return info;
}

// Starts a declaration row. Unlike op() it sets neither destinations nor trailingBlank, which keep
// the defaults of OpcodeInfo. `raws` counts the plain words stored beside the operands;
// Layout::raw with no raws is for values held in the opcode token itself, as the global flags are.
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

// Begins a hull shader phase. Nesting::reset is used because a phase starts a new body, whatever
// blocks came before it.
constexpr OpcodeInfo phase(const char* name) {
    OpcodeInfo info = op(name, 0, "i");
    info.kind = PrintKind::phase;
    info.nesting = Nesting::reset;
    return info;
}

// For a row whose operands are all read although op() counted the first of them as written.
constexpr OpcodeInfo noDestinations(OpcodeInfo info) {
    info.destinations = 0;
    return info;
}

// For results in two registers. op() never counts more than one, so a row with two must say so
// here.
constexpr OpcodeInfo twoDestinations(OpcodeInfo info) {
    info.destinations = 2;
    return info;
}

// The assembler's columns.

constexpr std::uint8_t allVariants = variantSet(variantOffsets) | variantSet(variantIndexable) |
                                     variantSet(variantOffsets | variantIndexable);
// For instructions that can name their resource's dimension but take no "_aoffimmi" offsets.
constexpr std::uint8_t indexableOnly = variantSet(variantIndexable);

// Sets the assembly kind and the name variants together. With the default of 0 the row takes no
// variant suffix; a second plain() around a row would therefore clear the variants given by the
// first.
constexpr OpcodeInfo plain(OpcodeInfo info, std::uint8_t variants = 0) {
    info.assembly = Assembly::plain;
    info.variants = variants;
    return info;
}

// Sets the same column as plain(), so a row is wrapped in one or the other; the outer one would
// win. The variants stay at their default.
constexpr OpcodeInfo rule(OpcodeInfo info) {
    info.assembly = Assembly::rule;
    return info;
}

// Adds a second spelling and leaves `name` as it is. Only discard, round_z and sample_d have one.
constexpr OpcodeInfo alias(OpcodeInfo info, std::string_view name) {
    info.alias = name;
    return info;
}

// The assembler encodes this many leading operands as destinations.
constexpr OpcodeInfo assembledAs(OpcodeInfo info, int destinations) {
    // A column of its own: `destinations` is left alone, so the two counts may differ. atomic_and
    // keeps 1 there and has 0 here.
    info.assembledDestinations = std::int8_t(destinations);
    return info;
}

// Elements are addressed by opcode, so the order of the rows below is free, and an opcode without
// a row keeps the defaults of OpcodeInfo. Changes to a single field, such as returnTypeSuffix,
// must come after the row's own assignment or they are lost.
constexpr std::array<OpcodeInfo, opcodeCount> makeTable() {
    std::array<OpcodeInfo, opcodeCount> t{};
    t[opAdd] = plain(op("add", 3, "f"));
    t[opAnd] = plain(op("and", 3, "u"));
    t[opBreak] = plain(op("break", 0, "i"));
    t[opBreakc] = plain(tested("breakc", 1, "u"));
    // Subroutine calls name their label (l0); callc tests its first operand.
    t[opCall] = plain(op("call", 1, "u"));
    // With two operands op() counts a destination, but callc reads both the tested value and the
    // label, so the count goes back to 0.
    t[opCallc] = plain(noDestinations(tested("callc", 2, "u")));
    // The one operand is a value to compare with and `destinations` is 0, yet the assembler has to
    // encode it as a destination.
    t[opCase] = assembledAs(plain(op("case", 1, "i")), 1);
    t[opContinue] = plain(op("continue", 0, "i"));
    t[opContinuec] = plain(tested("continuec", 1, "u"));
    t[opCut] = plain(op("cut", 0, "i"));
    t[opDefault] = plain(op("default", 0, "i"));
    t[opDerivRtx] = plain(op("deriv_rtx", 2, "f"));
    t[opDerivRty] = plain(op("deriv_rty", 2, "f"));
    // Release 9.29 writes the nonzero test as a bare "discard".
    t[opDiscard] = alias(plain(tested("discard", 1, "u")), "discard");
    t[opDiv] = plain(op("div", 3, "f"));
    t[opDp2] = plain(op("dp2", 3, "f"));
    t[opDp3] = plain(op("dp3", 3, "f"));
    t[opDp4] = plain(op("dp4", 3, "f"));
    // An else ends one block and opens the next at the same depth, so it needs a nesting kind
    // apart from open and close.
    t[opElse] = plain(nesting(op("else", 0, "i"), Nesting::middle));
    t[opEmit] = plain(op("emit", 0, "i"));
    t[opEmitThenCut] = plain(op("emit_then_cut", 0, "i"));
    t[opEndif] = plain(nesting(op("endif", 0, "i"), Nesting::close));
    t[opEndloop] = plain(nesting(op("endloop", 0, "i"), Nesting::close));
    t[opEndswitch] = plain(nesting(op("endswitch", 0, "i"), Nesting::close));
    t[opEq] = plain(op("eq", 3, "f"));
    t[opExp] = plain(op("exp", 2, "f"));
    t[opFrc] = plain(op("frc", 2, "f"));
    // The letter describes the source: f for ftoi, i for itof. The destination's type differs, but
    // a literal cannot stand there.
    t[opFtoi] = plain(op("ftoi", 2, "f"));
    t[opFtou] = plain(op("ftou", 2, "f"));
    t[opGe] = plain(op("ge", 3, "f"));
    t[opIadd] = plain(op("iadd", 3, "i"));
    t[opIf] = plain(nesting(tested("if", 1, "u"), Nesting::open));
    t[opIeq] = plain(op("ieq", 3, "i"));
    t[opIge] = plain(op("ige", 3, "i"));
    t[opIlt] = plain(op("ilt", 3, "i"));
    t[opImad] = plain(op("imad", 4, "i"));
    t[opImax] = plain(op("imax", 3, "i"));
    t[opImin] = plain(op("imin", 3, "i"));
    // The product has 64 bits: the first destination takes the high half, the second the low half,
    // and two sources follow. umul works the same way.
    t[opImul] = plain(twoDestinations(op("imul", 4, "i")));
    t[opIne] = plain(op("ine", 3, "i"));
    t[opIneg] = plain(op("ineg", 2, "i"));
    t[opIshl] = plain(op("ishl", 3, "i"));
    t[opIshr] = plain(op("ishr", 3, "i"));
    t[opItof] = plain(op("itof", 2, "i"));
    // A label begins a subroutine body, so nesting starts afresh as it does at a hull shader
    // phase.
    t[opLabel] = plain(nesting(op("label", 1, "u"), Nesting::reset));
    t[opLd] = plain(op("ld", 3, "i"), allVariants);
    t[opLdMs] = plain(op("ldms", 4, "i"), allVariants);
    t[opLog] = plain(op("log", 2, "f"));
    t[opLoop] = plain(nesting(op("loop", 0, "i"), Nesting::open));
    t[opLt] = plain(op("lt", 3, "f"));
    t[opMad] = plain(op("mad", 4, "f"));
    t[opMin] = plain(op("min", 3, "f"));
    t[opMax] = plain(op("max", 3, "f"));
    // Set field by field because no helper fits a block of custom data. Its types stay at the
    // default, which the last loop of this function still reads.
    t[opCustomData].name = "customdata";
    t[opCustomData].layout = Layout::customData;
    t[opCustomData].kind = PrintKind::customData;
    t[opCustomData].assembly = Assembly::rule;
    // Untyped, because a move copies bits without regard to the kind of number in them.
    t[opMov] = plain(op("mov", 2, "t"));
    t[opMovc] = plain(op("movc", 4, "t"));
    t[opMul] = plain(op("mul", 3, "f"));
    t[opNe] = plain(op("ne", 3, "f"));
    t[opNop] = plain(op("nop", 0, "i"));
    t[opNot] = plain(op("not", 2, "u"));
    t[opOr] = plain(op("or", 3, "u"));
    t[opResinfo] = plain(op("resinfo", 3, "u"), indexableOnly);
    // Has to follow the assignment above, which replaces the whole row.
    t[opResinfo].returnTypeSuffix = true;
    t[opRet] = plain(op("ret", 0, "i"));
    t[opRetc] = plain(tested("retc", 1, "u"));
    t[opRoundNe] = plain(op("round_ne", 2, "f"));
    t[opRoundNi] = plain(op("round_ni", 2, "f"));
    t[opRoundPi] = plain(op("round_pi", 2, "f"));
    // The "_nz" of the alias is part of a rounding name and not the nonzero test suffix; the row
    // is not made by tested().
    t[opRoundZ] = alias(plain(op("round_z", 2, "f")), "round_nz");
    t[opRsq] = plain(op("rsq", 2, "f"));
    // Four operands are the destination, address, resource and sampler. The forms below add theirs
    // at the end: one reference, level or bias value makes five, the two derivatives of sample_d
    // make six.
    t[opSample] = plain(op("sample", 4, "f"), allVariants);
    t[opSampleC] = plain(op("sample_c", 5, "f"), allVariants);
    t[opSampleCLz] = plain(op("sample_c_lz", 5, "f"), allVariants);
    t[opSampleL] = plain(op("sample_l", 5, "f"), allVariants);
    t[opSampleD] = alias(plain(op("sample_d", 6, "f"), allVariants), "sampled");
    t[opSampleB] = plain(op("sample_b", 5, "f"), allVariants);
    t[opSqrt] = plain(op("sqrt", 2, "f"));
    t[opSwitch] = plain(nesting(op("switch", 1, "i"), Nesting::open));
    // Sine goes to the first destination and cosine to the second; the angle is the third operand.
    t[opSincos] = plain(twoDestinations(op("sincos", 3, "f")));
    // Quotient first, remainder second, then the two sources.
    t[opUdiv] = plain(twoDestinations(op("udiv", 4, "u")));
    t[opUlt] = plain(op("ult", 3, "u"));
    t[opUge] = plain(op("uge", 3, "u"));
    t[opUmul] = plain(twoDestinations(op("umul", 4, "u")));
    t[opUmad] = plain(op("umad", 4, "u"));
    t[opUmax] = plain(op("umax", 3, "u"));
    t[opUmin] = plain(op("umin", 3, "u"));
    t[opUshr] = plain(op("ushr", 3, "u"));
    t[opUtof] = plain(op("utof", 2, "u"));
    t[opXor] = plain(op("xor", 3, "u"));

    // The raw word after the operand holds the return types of the four components.
    t[opDclResource] = rule(decl("dcl_resource", Layout::operandsThenRaw, 1, 1));
    t[opDclConstantBuffer] = rule(decl("dcl_constantbuffer", Layout::operands, 1, 0));
    t[opDclSampler] = rule(decl("dcl_sampler", Layout::operands, 1, 0));
    t[opDclIndexRange] = rule(decl("dcl_indexrange", Layout::operandsThenRaw, 1, 1));
    // No raw word follows here or at dcl_inputprimitive: the value is in the opcode token.
    // dcl_maxout, in contrast, has a word for its count.
    t[opDclGsOutputPrimitiveTopology] = rule(decl("dcl_outputtopology", Layout::raw, 0, 0));
    t[opDclGsInputPrimitive] = rule(decl("dcl_inputprimitive", Layout::raw, 0, 0));
    t[opDclMaxOutputVertexCount] = rule(decl("dcl_maxout", Layout::raw, 0, 1));
    t[opDclInput] = rule(decl("dcl_input", Layout::operands, 1, 0));
    t[opDclInputSgv] = rule(decl("dcl_input_sgv", Layout::operandsThenRaw, 1, 1));
    t[opDclInputSiv] = rule(decl("dcl_input_siv", Layout::operandsThenRaw, 1, 1));
    t[opDclInputPs] = rule(decl("dcl_input_ps", Layout::operands, 1, 0));
    t[opDclInputPsSgv] = rule(decl("dcl_input_ps_sgv", Layout::operandsThenRaw, 1, 1));
    t[opDclInputPsSiv] = rule(decl("dcl_input_ps_siv", Layout::operandsThenRaw, 1, 1));
    t[opDclOutput] = rule(decl("dcl_output", Layout::operands, 1, 0));
    t[opDclOutputSgv] = rule(decl("dcl_output_sgv", Layout::operandsThenRaw, 1, 1));
    t[opDclOutputSiv] = rule(decl("dcl_output_siv", Layout::operandsThenRaw, 1, 1));
    t[opDclTemps] = rule(decl("dcl_temps", Layout::raw, 0, 1));
    // Three raw words: the register number, the number of elements and the number of components.
    t[opDclIndexableTemp] = rule(decl("dcl_indexableTemp", Layout::raw, 0, 3));
    t[opDclGlobalFlags] = rule(decl("dcl_globalFlags", Layout::raw, 0, 0));

    t[opLod] = plain(op("lod", 4, "f"));
    t[opGather4] = plain(op("gather4", 4, "f"), allVariants);
    t[opSamplePos] = rule(op("samplepos", 3, "i"));
    t[opSampleInfo] = plain(op("sampleinfo", 2, "u"));
    t[opSampleInfo].returnTypeSuffix = true;

    t[opHsDecls] = rule(phase("hs_decls"));
    t[opHsControlPointPhase] = rule(phase("hs_control_point_phase"));
    t[opHsForkPhase] = rule(phase("hs_fork_phase"));
    t[opHsJoinPhase] = rule(phase("hs_join_phase"));
    t[opEmitStream] = rule(op("emit_stream", 1, "u"));
    t[opCutStream] = rule(op("cut_stream", 1, "u"));
    t[opEmitThenCutStream] = rule(op("emit_then_cut_stream", 1, "u"));
    t[opInterfaceCall] = rule(op("fcall", 1, "u"));
    // op() describes an instruction with operands alone, but fcall has a raw word in front of its
    // operand, so layout, count and kind are replaced.
    t[opInterfaceCall].layout = Layout::rawThenOperands;
    t[opInterfaceCall].rawCount = 1;
    t[opInterfaceCall].kind = PrintKind::interfaceCall;
    t[opBufinfo] = plain(op("bufinfo", 2, "u"), indexableOnly);
    t[opDerivRtxCoarse] = plain(op("deriv_rtx_coarse", 2, "f"));
    t[opDerivRtxFine] = plain(op("deriv_rtx_fine", 2, "f"));
    t[opDerivRtyCoarse] = plain(op("deriv_rty_coarse", 2, "f"));
    t[opDerivRtyFine] = plain(op("deriv_rty_fine", 2, "f"));
    t[opGather4C] = plain(op("gather4_c", 5, "f"), allVariants);
    // One letter per operand, the last repeated: f for the destination and the address, i for the
    // offsets, which may be literal integers. The i carried on to the resource and the sampler
    // does no harm, as neither is a literal.
    t[opGather4Po] = plain(op("gather4_po", 5, "ffi"), indexableOnly);
    // Spelled out for all six operands because the last, the reference value, is a float again;
    // ending at "ffi" would make it an integer.
    t[opGather4PoC] = plain(op("gather4_po_c", 6, "ffiuuf"), indexableOnly);
    t[opRcp] = plain(op("rcp", 2, "f"));
    t[opF32tof16] = plain(op("f32tof16", 2, "f"));
    // The source holds the bits of a half float in an integer register, hence u where f32tof16 has
    // f.
    t[opF16tof32] = plain(op("f16tof32", 2, "u"));
    // The second destination takes the carry, and for usubb the borrow.
    t[opUaddc] = plain(twoDestinations(op("uaddc", 4, "u")));
    t[opUsubb] = plain(twoDestinations(op("usubb", 4, "u")));
    t[opCountbits] = plain(op("countbits", 2, "u"));
    t[opFirstbitHi] = plain(op("firstbit_hi", 2, "u"));
    t[opFirstbitLo] = plain(op("firstbit_lo", 2, "u"));
    t[opFirstbitShi] = plain(op("firstbit_shi", 2, "i"));
    t[opUbfe] = plain(op("ubfe", 4, "u"));
    t[opIbfe] = plain(op("ibfe", 4, "i"));
    t[opBfi] = plain(op("bfi", 5, "u"));
    t[opBfrev] = plain(op("bfrev", 2, "u"));
    // Both destinations are written, then come the condition and the two values to swap.
    t[opSwapc] = plain(twoDestinations(op("swapc", 5, "t")));
    t[opDclStream] = rule(decl("dcl_stream", Layout::operands, 1, 0));
    t[opDclFunctionBody] = rule(decl("dcl_function_body", Layout::raw, 0, 1));
    // Function tables and interfaces are lists of varying length, so no fixed count fits;
    // Layout::rest takes the place of both counts.
    t[opDclFunctionTable] = rule(decl("dcl_function_table", Layout::rest, 0, 0));
    t[opDclInterface] = rule(decl("dcl_interface", Layout::rest, 0, 0));
    t[opDclInputControlPointCount] = rule(decl("dcl_input_control_point_count", Layout::raw, 0, 0));
    t[opDclOutputControlPointCount] = rule(decl("dcl_output_control_point_count", Layout::raw, 0, 0));
    t[opDclTessDomain] = rule(decl("dcl_tessellator_domain", Layout::raw, 0, 0));
    t[opDclTessPartitioning] = rule(decl("dcl_tessellator_partitioning", Layout::raw, 0, 0));
    t[opDclTessOutputPrimitive] = rule(decl("dcl_tessellator_output_primitive", Layout::raw, 0, 0));
    // The one declaration that overrides the default "i": its raw word is a floating-point limit.
    t[opDclHsMaxTessFactor] = rule(decl("dcl_hs_max_tessfactor", Layout::raw, 0, 1, "f"));
    t[opDclHsForkPhaseInstanceCount] = rule(decl("dcl_hs_fork_phase_instance_count", Layout::raw, 0, 1));
    t[opDclHsJoinPhaseInstanceCount] = rule(decl("dcl_hs_join_phase_instance_count", Layout::raw, 0, 1));
    // The raw words are the group's sizes in x, y and z. The assembled count is 1 although
    // operandCount is 0; dcl_gsinstances below has the same pairing.
    t[opDclThreadGroup] = assembledAs(plain(decl("dcl_thread_group", Layout::raw, 0, 3)), 1);
    t[opDclUavTyped] = rule(decl("dcl_uav_typed", Layout::operandsThenRaw, 1, 1));
    t[opDclUavRaw] = plain(decl("dcl_uav_raw", Layout::operands, 1, 0));
    t[opDclUavStructured] = plain(decl("dcl_uav_structured", Layout::operandsThenRaw, 1, 1));
    t[opDclTgsmRaw] = plain(decl("dcl_tgsm_raw", Layout::operandsThenRaw, 1, 1));
    // Two raw words, the stride and the number of structures; dcl_tgsm_raw needs only its size in
    // bytes.
    t[opDclTgsmStructured] = plain(decl("dcl_tgsm_structured", Layout::operandsThenRaw, 1, 2));
    t[opDclResourceRaw] = rule(decl("dcl_resource_raw", Layout::operands, 1, 0));
    t[opDclResourceStructured] = rule(decl("dcl_resource_structured", Layout::operandsThenRaw, 1, 1));
    t[opLdUavTyped] = plain(op("ld_uav_typed", 3, "u"), indexableOnly);
    t[opStoreUavTyped] = rule(op("store_uav_typed", 3, "t"));
    t[opLdRaw] = plain(op("ld_raw", 3, "u"), indexableOnly);
    t[opStoreRaw] = plain(op("store_raw", 3, "t"));
    t[opLdStructured] = plain(op("ld_structured", 4, "u"), indexableOnly);
    t[opStoreStructured] = plain(op("store_structured", 4, "t"));
    // Nothing is returned by these atomics. op() counts the memory operand as a destination
    // because there are three operands, and the assembler's own count is set to 0 for the whole
    // group down to atomic_umin.
    t[opAtomicAnd] = assembledAs(plain(op("atomic_and", 3, "u")), 0);
    t[opAtomicOr] = assembledAs(plain(op("atomic_or", 3, "u")), 0);
    t[opAtomicXor] = assembledAs(plain(op("atomic_xor", 3, "u")), 0);
    t[opAtomicCmpStore] = assembledAs(plain(op("atomic_cmp_store", 4, "u")), 0);
    t[opAtomicIadd] = assembledAs(plain(op("atomic_iadd", 3, "i")), 0);
    t[opAtomicImax] = assembledAs(plain(op("atomic_imax", 3, "i")), 0);
    t[opAtomicImin] = assembledAs(plain(op("atomic_imin", 3, "i")), 0);
    t[opAtomicUmax] = assembledAs(plain(op("atomic_umax", 3, "u")), 0);
    t[opAtomicUmin] = assembledAs(plain(op("atomic_umin", 3, "u")), 0);
    t[opImmAtomicAlloc] = plain(op("imm_atomic_alloc", 2, "u"));
    t[opImmAtomicConsume] = plain(op("imm_atomic_consume", 2, "u"));
    // The imm_ forms return the old value, so they have one operand more than the atomics above,
    // and the ordinary single destination is right for them.
    t[opImmAtomicIadd] = plain(op("imm_atomic_iadd", 4, "i"));
    t[opImmAtomicAnd] = plain(op("imm_atomic_and", 4, "u"));
    t[opImmAtomicOr] = plain(op("imm_atomic_or", 4, "u"));
    t[opImmAtomicXor] = plain(op("imm_atomic_xor", 4, "u"));
    t[opImmAtomicExch] = plain(op("imm_atomic_exch", 4, "u"));
    t[opImmAtomicCmpExch] = plain(op("imm_atomic_cmp_exch", 5, "u"));
    t[opImmAtomicImax] = plain(op("imm_atomic_imax", 4, "i"));
    t[opImmAtomicImin] = plain(op("imm_atomic_imin", 4, "i"));
    t[opImmAtomicUmax] = plain(op("imm_atomic_umax", 4, "u"));
    t[opImmAtomicUmin] = plain(op("imm_atomic_umin", 4, "u"));
    t[opSync] = rule(op("sync", 0, "i"));
    // Replaces what op() chose: it set trailingBlank because there are no operands, but sync takes
    // its flags as suffixes of the name and gets no blank.
    t[opSync].kind = PrintKind::sync;
    t[opSync].trailingBlank = false;
    t[opDadd] = plain(op("dadd", 3, "d"));
    t[opDmax] = plain(op("dmax", 3, "d"));
    t[opDmin] = plain(op("dmin", 3, "d"));
    t[opDmul] = plain(op("dmul", 3, "d"));
    t[opDeq] = plain(op("deq", 3, "d"));
    t[opDge] = plain(op("dge", 3, "d"));
    t[opDlt] = plain(op("dlt", 3, "d"));
    t[opDne] = plain(op("dne", 3, "d"));
    t[opDmov] = plain(op("dmov", 2, "d"));
    // The condition in second place is an integer between doubles. "dud" expands to d, u, d, d
    // over the four operands.
    t[opDmovc] = plain(op("dmovc", 4, "dud"));
    t[opDtof] = plain(op("dtof", 2, "d"));
    t[opFtod] = plain(op("ftod", 2, "f"));
    // The third operand is an integer, here the snapped offset and in the next row the sample
    // index.
    t[opEvalSnapped] = plain(op("eval_snapped", 3, "ffi"));
    t[opEvalSampleIndex] = plain(op("eval_sample_index", 3, "ffi"));
    t[opEvalCentroid] = plain(op("eval_centroid", 2, "f"));
    t[opDclGsInstanceCount] = assembledAs(plain(decl("dcl_gsinstances", Layout::raw, 0, 1)), 1);
    t[opAbort] = plain(op("abort", 0, "i"));
    t[opDebugBreak] = plain(op("debug_break", 0, "i"));
    t[opDdiv] = plain(op("ddiv", 3, "d"));
    t[opDfma] = plain(op("dfma", 4, "d"));
    t[opDrcp] = plain(op("drcp", 2, "d"));
    t[opMsad] = plain(op("msad", 4, "u"));
    t[opDtoi] = plain(op("dtoi", 2, "d"));
    t[opDtou] = plain(op("dtou", 2, "d"));
    t[opItod] = plain(op("itod", 2, "i"));
    t[opUtod] = plain(op("utod", 2, "u"));
    // The residency-status feedback forms: the status is a second destination.
    t[opGather4Feedback] = plain(twoDestinations(op("gather4_s", 5, "f")), allVariants);
    t[opGather4CFeedback] = plain(twoDestinations(op("gather4_c_s", 6, "f")), allVariants);
    // The status in second place pushes the others on by one, so "ffi" of gather4_po becomes
    // "fffi" and the integer still falls on the offsets.
    t[opGather4PoFeedback] = plain(twoDestinations(op("gather4_po_s", 6, "fffi")), indexableOnly);
    t[opGather4PoCFeedback] = plain(twoDestinations(op("gather4_po_c_s", 7, "fffiuuf")), indexableOnly);
    t[opLdFeedback] = plain(twoDestinations(op("ld_s", 4, "i")), allVariants);
    t[opLdMsFeedback] = plain(twoDestinations(op("ldms_s", 5, "i")), allVariants);
    t[opLdUavTypedFeedback] = plain(twoDestinations(op("ld_uav_typed_s", 4, "u")), indexableOnly);
    t[opLdRawFeedback] = plain(twoDestinations(op("ld_raw_s", 4, "u")), indexableOnly);
    t[opLdStructuredFeedback] = plain(twoDestinations(op("ld_structured_s", 5, "u")), indexableOnly);
    t[opSampleLFeedback] = plain(twoDestinations(op("sample_l_s", 6, "f")), allVariants);
    t[opSampleCLzFeedback] = plain(twoDestinations(op("sample_c_lz_s", 6, "f")), allVariants);
    t[opSampleClampFeedback] = plain(twoDestinations(op("sample_cl_s", 6, "f")), allVariants);
    t[opSampleBClampFeedback] = plain(twoDestinations(op("sample_b_cl_s", 7, "f")), allVariants);
    // Eight operands, the most in the table: destination, status, address, resource, sampler, two
    // derivatives and the clamp.
    t[opSampleDClampFeedback] = plain(twoDestinations(op("sample_d_cl_s", 8, "f")), allVariants);
    t[opSampleCClampFeedback] = plain(twoDestinations(op("sample_c_cl_s", 7, "f")), allVariants);
    t[opCheckAccessFullyMapped] = plain(op("check_access_fully_mapped", 2, "u"));
    // Instructions whose sources need not have the precision of the result, since they convert,
    // address memory or query a resource. A new opcode of these kinds has to be listed here as
    // well as given a row.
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
    // Runs after the rows are complete, because a later assignment to t[opcode] would reset the
    // mark.
    for (std::uint32_t opcode : ownPrecisionSources) t[opcode].sourcesKeepPrecision = true;
    for (std::uint32_t opcode : {opSampleLFeedback, opSampleCLzFeedback, opSampleClampFeedback, opSampleBClampFeedback,
                                 opSampleDClampFeedback, opSampleCClampFeedback}) {
        // Among the feedback forms only the sampling ones are marked; the loads and gathers with a
        // status are not.
        t[opcode].hasUnshownWord = true;
    }
    // Only this opcode sets a value of its own; the other five marked above keep the default of
    // OpcodeInfo.
    t[opSampleDClampFeedback].unshownWord = 0x2000;
    // Expands the letters last, when every row has its final types. `types` needs at least one
    // letter: for an empty string the test of the next letter would read past its end, which the
    // compiler rejects in a constant expression.
    for (OpcodeInfo& info : t) {
        unsigned letter = 0;
        for (unsigned i = 0; i < info.literalTypes.size(); ++i) {
            info.literalTypes[i] = literalTypeOfLetter(info.types[letter]);
            // Stops on the last letter so that it serves all further positions: "f" gives floating
            // everywhere, while "ffi" gives floating twice and integer from the third operand on.
            if (info.types[letter + 1] != '\0') ++letter;
        }
    }
    return t;
}

}  // namespace

// Evaluated at compile time, so no start-up code fills it, and an opcode outside the array in
// makeTable() would stop the build.
constexpr std::array<OpcodeInfo, opcodeCount> opcodeTable = makeTable();
// Not an element of the table, so the letter expansion in makeTable() does not touch it; it has
// the plain defaults of OpcodeInfo.
constexpr OpcodeInfo unknownOpcode{};

}  // namespace tpfasm::format
