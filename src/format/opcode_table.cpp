/*
 * Builds, during compilation, the table that tells the rest of the program how each listed opcode
 * is laid out, printed and assembled. The rows of opcodeRows are written by hand and state just
 * what differs from the defaults in OpcodeRow. makeTable goes through them once, has describe turn
 * each into a finished OpcodeInfo, and stores that at the index equal to the opcode. The result is
 * the constant opcodeTable, so a lookup is a plain array access with no search and no set-up at
 * run time. Rows may stand in whatever order reads best, because position in the list plays no
 * part.
 */
#include "format/opcode_table.h"

#include <array>

namespace tpfasm::format {

namespace {

// One row per opcode, every property named; what a row leaves out takes
// the value given here.
struct OpcodeRow {
    // C++20 wants designated initializers in the order the members are declared, so a member's
    // place here fixes where a row may name it. A new property goes where the rows can name it in
    // sequence, and moving an existing one means reordering the rows that use it. This member has
    // no default: a row that left it out would get 0 and describe whichever opcode has that
    // number.
    std::uint32_t opcode;
    // A view, not a copy. The rows give string literals, which live as long as the program, so the
    // finished table can hold the same view. A name built at run time could not be used here.
    std::string_view name;
    // Besides being passed on, the kind steers two values that describe derives: declarations get
    // no destination by default, and a blank at the end of the line is considered just for the
    // instruction and phase kinds.
    PrintKind kind = PrintKind::instruction;
    // Which parts follow the opcode token, and in what order. dcl_indexrange has one operand and
    // then one plain token, while fcall has its plain token before its operand. The two counts
    // below say how many of each there are, so layout and counts have to be changed together.
    Layout layout = Layout::operands;
    // Counts destinations and sources together: mad has 4, one destination and three sources. The
    // largest count in the rows is 8, for sample_d_cl_s, which is exactly maxOperands, the number
    // of operand slots in an Instruction record. A row with more operands needs that limit raised
    // first.
    std::uint8_t operands = 0;
    // Plain tokens named by the layout; the rows go up to 3 and an Instruction record has room for
    // maxRawTokens, which is 4. Zero is a real value even with Layout::raw: dcl_globalFlags and
    // dcl_inputprimitive have that layout with no token after the opcode token.
    std::uint8_t raws = 0;
    // Operand type letters, one per position, the last for the positions
    // after it: f float, i signed integer, u unsigned integer, t untyped,
    // d double. Destinations take the letter of their sources.
    const char* types = "i";
    // The first this-many operands are destinations; -1: the first one,
    // when an instruction has two operands or more.
    std::int8_t destinations = -1;
    // The effect on block depth. The if, loop and switch rows open a block, else is the middle of
    // one, and endif, endloop and endswitch close it. The label row and the four hull shader phase
    // rows use reset, as each starts a body of its own. The case and default rows keep none, so
    // they neither open nor close anything.
    Nesting nesting = Nesting::none;
    // Set for the conditional instructions breakc, callc, continuec, discard, if and retc, which
    // test an operand for zero or for nonzero. Which of the two applies is a bit of the individual
    // instruction, so the row can only say that the choice exists; the listing shows it as "_z" or
    // "_nz".
    bool testsZero = false;
    // Set for resinfo and sampleinfo alone. The two number their forms differently: the uint form
    // is 2 for resinfo and 1 for sampleinfo (see keywords.h), so code that acts on this flag still
    // has to look at which opcode it has.
    bool returnTypeSuffix = false;
    // Conversions between number kinds and widths, sampling, gathers,
    // loads and queries, stores and atomic operations on memory.
    bool sourcesKeepPrecision = false;
    // Kept apart from the word itself because 0 is a genuine value of that word: sample_l_s sets
    // this flag and leaves unshownWord at 0. Testing unshownWord for nonzero would therefore miss
    // five of the six rows that have the word.
    bool hasUnshownWord = false;
    // Has a meaning only where hasUnshownWord is set. Among those rows sample_d_cl_s gives a value
    // of its own and the others take the 0 written here.
    std::uint32_t unshownWord = 0;
    // A row that says nothing is left at Assembly::none, so a new opcode has to state plain or
    // rule explicitly to be anything else.
    Assembly assembly = Assembly::none;
    // A second spelling beside the name, left as an empty view where there is none. Three rows
    // have one: discard, round_z and sample_d. For discard the alias equals the name itself, which
    // is not redundant: the row also has testsZero, so its usual spelling carries a suffix, and
    // the alias is the form without it.
    std::string_view alias = {};
    // Separate from destinations because the two counts can differ for one opcode. atomic_and has
    // three operands, so describe derives one destination for it, while this member is set to 0;
    // case has a single operand and derives none, while this member is 1. The value -1 means that
    // the row makes no statement.
    std::int8_t assembledDestinations = -1;
    // A set of suffix combinations, built with variantSet from the offsets and indexable flags.
    // Zero, the default, is the empty set: lod and store_raw, for example, list no such
    // combination.
    std::uint8_t variants = 0;
};

// Short names for the enumerators that many rows repeat. PrintKind::instruction needs none, being
// the default of a row, and customData, interfaceCall and sync are written out in full because one
// row each uses them.
constexpr PrintKind declaration = PrintKind::declaration;
constexpr PrintKind phase = PrintKind::phase;
constexpr Assembly plain = Assembly::plain;
constexpr Assembly rule = Assembly::rule;
// The three combinations in which at least one suffix is present: offsets alone, indexable alone,
// and both together. The form with neither is not a member of the set, so a row with this value
// says nothing here about the bare name.
constexpr std::uint8_t allVariants = variantSet(variantOffsets) | variantSet(variantIndexable) |
                                     variantSet(variantOffsets | variantIndexable);
// For rows that take the indexable suffix but no immediate offsets, such as resinfo, ld_raw and
// ld_structured. The gather4_po rows use it too; they have an integer operand in the position
// after the resource address instead.
constexpr std::uint8_t indexableOnly = variantSet(variantIndexable);

// A count or letter string here includes the destinations, which matters when one row is derived
// from another. A feedback form adds a status destination, so everything after it moves by one:
// gather4_po has 5 operands and "ffi", gather4_po_s has 6 operands, "fffi" and two destinations.
// Leaving the string as "ffi" would make the first operand after the texture coordinates' old
// place integer one position too early. Rows with two results, such as imul, sincos and udiv, must
// state destinations = 2, since the derived default is never more than one.
constexpr OpcodeRow opcodeRows[] = {
    {.opcode = opAdd, .name = "add", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opAnd, .name = "and", .operands = 3, .types = "u", .assembly = plain},
    {.opcode = opBreak, .name = "break", .assembly = plain},
    {.opcode = opBreakc, .name = "breakc", .operands = 1, .types = "u", .testsZero = true, .assembly = plain},
    // Subroutine calls name their label (l0); callc tests its first operand.
    {.opcode = opCall, .name = "call", .operands = 1, .types = "u", .assembly = plain},
    {.opcode = opCallc, .name = "callc", .operands = 2, .types = "u", .destinations = 0, .testsZero = true,
     .assembly = plain},
    {.opcode = opCase, .name = "case", .operands = 1, .assembly = plain, .assembledDestinations = 1},
    {.opcode = opContinue, .name = "continue", .assembly = plain},
    {.opcode = opContinuec, .name = "continuec", .operands = 1, .types = "u", .testsZero = true, .assembly = plain},
    {.opcode = opCut, .name = "cut", .assembly = plain},
    {.opcode = opDefault, .name = "default", .assembly = plain},
    {.opcode = opDerivRtx, .name = "deriv_rtx", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opDerivRty, .name = "deriv_rty", .operands = 2, .types = "f", .assembly = plain},
    // Release 9.29 writes the nonzero test as a bare "discard".
    {.opcode = opDiscard, .name = "discard", .operands = 1, .types = "u", .testsZero = true, .assembly = plain,
     .alias = "discard"},
    {.opcode = opDiv, .name = "div", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opDp2, .name = "dp2", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opDp3, .name = "dp3", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opDp4, .name = "dp4", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opElse, .name = "else", .nesting = Nesting::middle, .assembly = plain},
    {.opcode = opEmit, .name = "emit", .assembly = plain},
    {.opcode = opEmitThenCut, .name = "emit_then_cut", .assembly = plain},
    {.opcode = opEndif, .name = "endif", .nesting = Nesting::close, .assembly = plain},
    {.opcode = opEndloop, .name = "endloop", .nesting = Nesting::close, .assembly = plain},
    {.opcode = opEndswitch, .name = "endswitch", .nesting = Nesting::close, .assembly = plain},
    {.opcode = opEq, .name = "eq", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opExp, .name = "exp", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opFrc, .name = "frc", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opFtoi, .name = "ftoi", .operands = 2, .types = "f", .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opFtou, .name = "ftou", .operands = 2, .types = "f", .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opGe, .name = "ge", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opIadd, .name = "iadd", .operands = 3, .assembly = plain},
    {.opcode = opIf, .name = "if", .operands = 1, .types = "u", .nesting = Nesting::open, .testsZero = true,
     .assembly = plain},
    {.opcode = opIeq, .name = "ieq", .operands = 3, .assembly = plain},
    {.opcode = opIge, .name = "ige", .operands = 3, .assembly = plain},
    {.opcode = opIlt, .name = "ilt", .operands = 3, .assembly = plain},
    {.opcode = opImad, .name = "imad", .operands = 4, .assembly = plain},
    {.opcode = opImax, .name = "imax", .operands = 3, .assembly = plain},
    {.opcode = opImin, .name = "imin", .operands = 3, .assembly = plain},
    {.opcode = opImul, .name = "imul", .operands = 4, .destinations = 2, .assembly = plain},
    {.opcode = opIne, .name = "ine", .operands = 3, .assembly = plain},
    {.opcode = opIneg, .name = "ineg", .operands = 2, .assembly = plain},
    {.opcode = opIshl, .name = "ishl", .operands = 3, .assembly = plain},
    {.opcode = opIshr, .name = "ishr", .operands = 3, .assembly = plain},
    {.opcode = opItof, .name = "itof", .operands = 2, .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opLabel, .name = "label", .operands = 1, .types = "u", .nesting = Nesting::reset, .assembly = plain},
    {.opcode = opLd, .name = "ld", .operands = 3, .sourcesKeepPrecision = true, .assembly = plain,
     .variants = allVariants},
    {.opcode = opLdMs, .name = "ldms", .operands = 4, .sourcesKeepPrecision = true, .assembly = plain,
     .variants = allVariants},
    {.opcode = opLog, .name = "log", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opLoop, .name = "loop", .nesting = Nesting::open, .assembly = plain},
    {.opcode = opLt, .name = "lt", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opMad, .name = "mad", .operands = 4, .types = "f", .assembly = plain},
    {.opcode = opMin, .name = "min", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opMax, .name = "max", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opCustomData, .name = "customdata", .kind = PrintKind::customData, .layout = Layout::customData,
     .assembly = rule},
    {.opcode = opMov, .name = "mov", .operands = 2, .types = "t", .assembly = plain},
    {.opcode = opMovc, .name = "movc", .operands = 4, .types = "t", .assembly = plain},
    {.opcode = opMul, .name = "mul", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opNe, .name = "ne", .operands = 3, .types = "f", .assembly = plain},
    {.opcode = opNop, .name = "nop", .assembly = plain},
    {.opcode = opNot, .name = "not", .operands = 2, .types = "u", .assembly = plain},
    {.opcode = opOr, .name = "or", .operands = 3, .types = "u", .assembly = plain},
    {.opcode = opResinfo, .name = "resinfo", .operands = 3, .types = "u", .returnTypeSuffix = true,
     .sourcesKeepPrecision = true, .assembly = plain, .variants = indexableOnly},
    {.opcode = opRet, .name = "ret", .assembly = plain},
    {.opcode = opRetc, .name = "retc", .operands = 1, .types = "u", .testsZero = true, .assembly = plain},
    {.opcode = opRoundNe, .name = "round_ne", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opRoundNi, .name = "round_ni", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opRoundPi, .name = "round_pi", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opRoundZ, .name = "round_z", .operands = 2, .types = "f", .assembly = plain, .alias = "round_nz"},
    {.opcode = opRsq, .name = "rsq", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opSample, .name = "sample", .operands = 4, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = allVariants},
    {.opcode = opSampleC, .name = "sample_c", .operands = 5, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = allVariants},
    {.opcode = opSampleCLz, .name = "sample_c_lz", .operands = 5, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = allVariants},
    {.opcode = opSampleL, .name = "sample_l", .operands = 5, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = allVariants},
    {.opcode = opSampleD, .name = "sample_d", .operands = 6, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain, .alias = "sampled", .variants = allVariants},
    {.opcode = opSampleB, .name = "sample_b", .operands = 5, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = allVariants},
    {.opcode = opSqrt, .name = "sqrt", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opSwitch, .name = "switch", .operands = 1, .nesting = Nesting::open, .assembly = plain},
    {.opcode = opSincos, .name = "sincos", .operands = 3, .types = "f", .destinations = 2, .assembly = plain},
    {.opcode = opUdiv, .name = "udiv", .operands = 4, .types = "u", .destinations = 2, .assembly = plain},
    {.opcode = opUlt, .name = "ult", .operands = 3, .types = "u", .assembly = plain},
    {.opcode = opUge, .name = "uge", .operands = 3, .types = "u", .assembly = plain},
    {.opcode = opUmul, .name = "umul", .operands = 4, .types = "u", .destinations = 2, .assembly = plain},
    {.opcode = opUmad, .name = "umad", .operands = 4, .types = "u", .assembly = plain},
    {.opcode = opUmax, .name = "umax", .operands = 3, .types = "u", .assembly = plain},
    {.opcode = opUmin, .name = "umin", .operands = 3, .types = "u", .assembly = plain},
    {.opcode = opUshr, .name = "ushr", .operands = 3, .types = "u", .assembly = plain},
    {.opcode = opUtof, .name = "utof", .operands = 2, .types = "u", .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opXor, .name = "xor", .operands = 3, .types = "u", .assembly = plain},

    {.opcode = opDclResource, .name = "dcl_resource", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opDclConstantBuffer, .name = "dcl_constantbuffer", .kind = declaration, .operands = 1, .assembly = rule},
    {.opcode = opDclSampler, .name = "dcl_sampler", .kind = declaration, .operands = 1, .assembly = rule},
    {.opcode = opDclIndexRange, .name = "dcl_indexrange", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opDclGsOutputPrimitiveTopology, .name = "dcl_outputtopology", .kind = declaration,
     .layout = Layout::raw, .assembly = rule},
    {.opcode = opDclGsInputPrimitive, .name = "dcl_inputprimitive", .kind = declaration, .layout = Layout::raw,
     .assembly = rule},
    {.opcode = opDclMaxOutputVertexCount, .name = "dcl_maxout", .kind = declaration, .layout = Layout::raw, .raws = 1,
     .assembly = rule},
    {.opcode = opDclInput, .name = "dcl_input", .kind = declaration, .operands = 1, .assembly = rule},
    {.opcode = opDclInputSgv, .name = "dcl_input_sgv", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opDclInputSiv, .name = "dcl_input_siv", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opDclInputPs, .name = "dcl_input_ps", .kind = declaration, .operands = 1, .assembly = rule},
    {.opcode = opDclInputPsSgv, .name = "dcl_input_ps_sgv", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opDclInputPsSiv, .name = "dcl_input_ps_siv", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opDclOutput, .name = "dcl_output", .kind = declaration, .operands = 1, .assembly = rule},
    {.opcode = opDclOutputSgv, .name = "dcl_output_sgv", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opDclOutputSiv, .name = "dcl_output_siv", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opDclTemps, .name = "dcl_temps", .kind = declaration, .layout = Layout::raw, .raws = 1,
     .assembly = rule},
    {.opcode = opDclIndexableTemp, .name = "dcl_indexableTemp", .kind = declaration, .layout = Layout::raw, .raws = 3,
     .assembly = rule},
    {.opcode = opDclGlobalFlags, .name = "dcl_globalFlags", .kind = declaration, .layout = Layout::raw,
     .assembly = rule},

    {.opcode = opLod, .name = "lod", .operands = 4, .types = "f", .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opGather4, .name = "gather4", .operands = 4, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = allVariants},
    {.opcode = opSamplePos, .name = "samplepos", .operands = 3, .sourcesKeepPrecision = true, .assembly = rule},
    {.opcode = opSampleInfo, .name = "sampleinfo", .operands = 2, .types = "u", .returnTypeSuffix = true,
     .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opHsDecls, .name = "hs_decls", .kind = phase, .nesting = Nesting::reset, .assembly = rule},
    {.opcode = opHsControlPointPhase, .name = "hs_control_point_phase", .kind = phase, .nesting = Nesting::reset,
     .assembly = rule},
    {.opcode = opHsForkPhase, .name = "hs_fork_phase", .kind = phase, .nesting = Nesting::reset, .assembly = rule},
    {.opcode = opHsJoinPhase, .name = "hs_join_phase", .kind = phase, .nesting = Nesting::reset, .assembly = rule},
    {.opcode = opEmitStream, .name = "emit_stream", .operands = 1, .types = "u", .assembly = rule},
    {.opcode = opCutStream, .name = "cut_stream", .operands = 1, .types = "u", .assembly = rule},
    {.opcode = opEmitThenCutStream, .name = "emit_then_cut_stream", .operands = 1, .types = "u", .assembly = rule},
    {.opcode = opInterfaceCall, .name = "fcall", .kind = PrintKind::interfaceCall, .layout = Layout::rawThenOperands,
     .operands = 1, .raws = 1, .types = "u", .assembly = rule},
    {.opcode = opBufinfo, .name = "bufinfo", .operands = 2, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = indexableOnly},
    {.opcode = opDerivRtxCoarse, .name = "deriv_rtx_coarse", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opDerivRtxFine, .name = "deriv_rtx_fine", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opDerivRtyCoarse, .name = "deriv_rty_coarse", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opDerivRtyFine, .name = "deriv_rty_fine", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opGather4C, .name = "gather4_c", .operands = 5, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = allVariants},
    {.opcode = opGather4Po, .name = "gather4_po", .operands = 5, .types = "ffi", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = indexableOnly},
    {.opcode = opGather4PoC, .name = "gather4_po_c", .operands = 6, .types = "ffiuuf", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = indexableOnly},
    {.opcode = opRcp, .name = "rcp", .operands = 2, .types = "f", .assembly = plain},
    {.opcode = opF32tof16, .name = "f32tof16", .operands = 2, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opF16tof32, .name = "f16tof32", .operands = 2, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opUaddc, .name = "uaddc", .operands = 4, .types = "u", .destinations = 2, .assembly = plain},
    {.opcode = opUsubb, .name = "usubb", .operands = 4, .types = "u", .destinations = 2, .assembly = plain},
    {.opcode = opCountbits, .name = "countbits", .operands = 2, .types = "u", .assembly = plain},
    {.opcode = opFirstbitHi, .name = "firstbit_hi", .operands = 2, .types = "u", .assembly = plain},
    {.opcode = opFirstbitLo, .name = "firstbit_lo", .operands = 2, .types = "u", .assembly = plain},
    {.opcode = opFirstbitShi, .name = "firstbit_shi", .operands = 2, .assembly = plain},
    {.opcode = opUbfe, .name = "ubfe", .operands = 4, .types = "u", .assembly = plain},
    {.opcode = opIbfe, .name = "ibfe", .operands = 4, .assembly = plain},
    {.opcode = opBfi, .name = "bfi", .operands = 5, .types = "u", .assembly = plain},
    {.opcode = opBfrev, .name = "bfrev", .operands = 2, .types = "u", .assembly = plain},
    {.opcode = opSwapc, .name = "swapc", .operands = 5, .types = "t", .destinations = 2, .assembly = plain},
    {.opcode = opDclStream, .name = "dcl_stream", .kind = declaration, .operands = 1, .assembly = rule},
    {.opcode = opDclFunctionBody, .name = "dcl_function_body", .kind = declaration, .layout = Layout::raw, .raws = 1,
     .assembly = rule},
    {.opcode = opDclFunctionTable, .name = "dcl_function_table", .kind = declaration, .layout = Layout::rest,
     .assembly = rule},
    {.opcode = opDclInterface, .name = "dcl_interface", .kind = declaration, .layout = Layout::rest, .assembly = rule},
    {.opcode = opDclInputControlPointCount, .name = "dcl_input_control_point_count", .kind = declaration,
     .layout = Layout::raw, .assembly = rule},
    {.opcode = opDclOutputControlPointCount, .name = "dcl_output_control_point_count", .kind = declaration,
     .layout = Layout::raw, .assembly = rule},
    {.opcode = opDclTessDomain, .name = "dcl_tessellator_domain", .kind = declaration, .layout = Layout::raw,
     .assembly = rule},
    {.opcode = opDclTessPartitioning, .name = "dcl_tessellator_partitioning", .kind = declaration,
     .layout = Layout::raw, .assembly = rule},
    {.opcode = opDclTessOutputPrimitive, .name = "dcl_tessellator_output_primitive", .kind = declaration,
     .layout = Layout::raw, .assembly = rule},
    {.opcode = opDclHsMaxTessFactor, .name = "dcl_hs_max_tessfactor", .kind = declaration, .layout = Layout::raw,
     .raws = 1, .types = "f", .assembly = rule},
    {.opcode = opDclHsForkPhaseInstanceCount, .name = "dcl_hs_fork_phase_instance_count", .kind = declaration,
     .layout = Layout::raw, .raws = 1, .assembly = rule},
    {.opcode = opDclHsJoinPhaseInstanceCount, .name = "dcl_hs_join_phase_instance_count", .kind = declaration,
     .layout = Layout::raw, .raws = 1, .assembly = rule},
    {.opcode = opDclThreadGroup, .name = "dcl_thread_group", .kind = declaration, .layout = Layout::raw, .raws = 3,
     .assembly = plain, .assembledDestinations = 1},
    {.opcode = opDclUavTyped, .name = "dcl_uav_typed", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opDclUavRaw, .name = "dcl_uav_raw", .kind = declaration, .operands = 1, .assembly = plain},
    {.opcode = opDclUavStructured, .name = "dcl_uav_structured", .kind = declaration,
     .layout = Layout::operandsThenRaw, .operands = 1, .raws = 1, .assembly = plain},
    {.opcode = opDclTgsmRaw, .name = "dcl_tgsm_raw", .kind = declaration, .layout = Layout::operandsThenRaw,
     .operands = 1, .raws = 1, .assembly = plain},
    {.opcode = opDclTgsmStructured, .name = "dcl_tgsm_structured", .kind = declaration,
     .layout = Layout::operandsThenRaw, .operands = 1, .raws = 2, .assembly = plain},
    {.opcode = opDclResourceRaw, .name = "dcl_resource_raw", .kind = declaration, .operands = 1, .assembly = rule},
    {.opcode = opDclResourceStructured, .name = "dcl_resource_structured", .kind = declaration,
     .layout = Layout::operandsThenRaw, .operands = 1, .raws = 1, .assembly = rule},
    {.opcode = opLdUavTyped, .name = "ld_uav_typed", .operands = 3, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = indexableOnly},
    {.opcode = opStoreUavTyped, .name = "store_uav_typed", .operands = 3, .types = "t", .sourcesKeepPrecision = true,
     .assembly = rule},
    {.opcode = opLdRaw, .name = "ld_raw", .operands = 3, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = indexableOnly},
    {.opcode = opStoreRaw, .name = "store_raw", .operands = 3, .types = "t", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opLdStructured, .name = "ld_structured", .operands = 4, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain, .variants = indexableOnly},
    {.opcode = opStoreStructured, .name = "store_structured", .operands = 4, .types = "t",
     .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opAtomicAnd, .name = "atomic_and", .operands = 3, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain, .assembledDestinations = 0},
    {.opcode = opAtomicOr, .name = "atomic_or", .operands = 3, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain, .assembledDestinations = 0},
    {.opcode = opAtomicXor, .name = "atomic_xor", .operands = 3, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain, .assembledDestinations = 0},
    {.opcode = opAtomicCmpStore, .name = "atomic_cmp_store", .operands = 4, .types = "u",
     .sourcesKeepPrecision = true, .assembly = plain, .assembledDestinations = 0},
    {.opcode = opAtomicIadd, .name = "atomic_iadd", .operands = 3, .sourcesKeepPrecision = true, .assembly = plain,
     .assembledDestinations = 0},
    {.opcode = opAtomicImax, .name = "atomic_imax", .operands = 3, .sourcesKeepPrecision = true, .assembly = plain,
     .assembledDestinations = 0},
    {.opcode = opAtomicImin, .name = "atomic_imin", .operands = 3, .sourcesKeepPrecision = true, .assembly = plain,
     .assembledDestinations = 0},
    {.opcode = opAtomicUmax, .name = "atomic_umax", .operands = 3, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain, .assembledDestinations = 0},
    {.opcode = opAtomicUmin, .name = "atomic_umin", .operands = 3, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain, .assembledDestinations = 0},
    {.opcode = opImmAtomicAlloc, .name = "imm_atomic_alloc", .operands = 2, .types = "u",
     .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opImmAtomicConsume, .name = "imm_atomic_consume", .operands = 2, .types = "u",
     .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opImmAtomicIadd, .name = "imm_atomic_iadd", .operands = 4, .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opImmAtomicAnd, .name = "imm_atomic_and", .operands = 4, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opImmAtomicOr, .name = "imm_atomic_or", .operands = 4, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opImmAtomicXor, .name = "imm_atomic_xor", .operands = 4, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opImmAtomicExch, .name = "imm_atomic_exch", .operands = 4, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opImmAtomicCmpExch, .name = "imm_atomic_cmp_exch", .operands = 5, .types = "u",
     .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opImmAtomicImax, .name = "imm_atomic_imax", .operands = 4, .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opImmAtomicImin, .name = "imm_atomic_imin", .operands = 4, .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opImmAtomicUmax, .name = "imm_atomic_umax", .operands = 4, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opImmAtomicUmin, .name = "imm_atomic_umin", .operands = 4, .types = "u", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opSync, .name = "sync", .kind = PrintKind::sync, .assembly = rule},
    {.opcode = opDadd, .name = "dadd", .operands = 3, .types = "d", .assembly = plain},
    {.opcode = opDmax, .name = "dmax", .operands = 3, .types = "d", .assembly = plain},
    {.opcode = opDmin, .name = "dmin", .operands = 3, .types = "d", .assembly = plain},
    {.opcode = opDmul, .name = "dmul", .operands = 3, .types = "d", .assembly = plain},
    {.opcode = opDeq, .name = "deq", .operands = 3, .types = "d", .assembly = plain},
    {.opcode = opDge, .name = "dge", .operands = 3, .types = "d", .assembly = plain},
    {.opcode = opDlt, .name = "dlt", .operands = 3, .types = "d", .assembly = plain},
    {.opcode = opDne, .name = "dne", .operands = 3, .types = "d", .assembly = plain},
    {.opcode = opDmov, .name = "dmov", .operands = 2, .types = "d", .assembly = plain},
    {.opcode = opDmovc, .name = "dmovc", .operands = 4, .types = "dud", .assembly = plain},
    {.opcode = opDtof, .name = "dtof", .operands = 2, .types = "d", .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opFtod, .name = "ftod", .operands = 2, .types = "f", .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opEvalSnapped, .name = "eval_snapped", .operands = 3, .types = "ffi", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opEvalSampleIndex, .name = "eval_sample_index", .operands = 3, .types = "ffi",
     .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opEvalCentroid, .name = "eval_centroid", .operands = 2, .types = "f", .sourcesKeepPrecision = true,
     .assembly = plain},
    {.opcode = opDclGsInstanceCount, .name = "dcl_gsinstances", .kind = declaration, .layout = Layout::raw, .raws = 1,
     .assembly = plain, .assembledDestinations = 1},
    {.opcode = opAbort, .name = "abort", .assembly = plain},
    {.opcode = opDebugBreak, .name = "debug_break", .assembly = plain},
    {.opcode = opDdiv, .name = "ddiv", .operands = 3, .types = "d", .assembly = plain},
    {.opcode = opDfma, .name = "dfma", .operands = 4, .types = "d", .assembly = plain},
    {.opcode = opDrcp, .name = "drcp", .operands = 2, .types = "d", .assembly = plain},
    {.opcode = opMsad, .name = "msad", .operands = 4, .types = "u", .assembly = plain},
    {.opcode = opDtoi, .name = "dtoi", .operands = 2, .types = "d", .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opDtou, .name = "dtou", .operands = 2, .types = "d", .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opItod, .name = "itod", .operands = 2, .sourcesKeepPrecision = true, .assembly = plain},
    {.opcode = opUtod, .name = "utod", .operands = 2, .types = "u", .sourcesKeepPrecision = true, .assembly = plain},
    // The residency-status feedback forms: the status is a second destination.
    {.opcode = opGather4Feedback, .name = "gather4_s", .operands = 5, .types = "f", .destinations = 2,
     .sourcesKeepPrecision = true, .assembly = plain, .variants = allVariants},
    {.opcode = opGather4CFeedback, .name = "gather4_c_s", .operands = 6, .types = "f", .destinations = 2,
     .sourcesKeepPrecision = true, .assembly = plain, .variants = allVariants},
    {.opcode = opGather4PoFeedback, .name = "gather4_po_s", .operands = 6, .types = "fffi", .destinations = 2,
     .sourcesKeepPrecision = true, .assembly = plain, .variants = indexableOnly},
    {.opcode = opGather4PoCFeedback, .name = "gather4_po_c_s", .operands = 7, .types = "fffiuuf", .destinations = 2,
     .sourcesKeepPrecision = true, .assembly = plain, .variants = indexableOnly},
    {.opcode = opLdFeedback, .name = "ld_s", .operands = 4, .destinations = 2, .sourcesKeepPrecision = true,
     .assembly = plain, .variants = allVariants},
    {.opcode = opLdMsFeedback, .name = "ldms_s", .operands = 5, .destinations = 2, .sourcesKeepPrecision = true,
     .assembly = plain, .variants = allVariants},
    {.opcode = opLdUavTypedFeedback, .name = "ld_uav_typed_s", .operands = 4, .types = "u", .destinations = 2,
     .sourcesKeepPrecision = true, .assembly = plain, .variants = indexableOnly},
    {.opcode = opLdRawFeedback, .name = "ld_raw_s", .operands = 4, .types = "u", .destinations = 2,
     .sourcesKeepPrecision = true, .assembly = plain, .variants = indexableOnly},
    {.opcode = opLdStructuredFeedback, .name = "ld_structured_s", .operands = 5, .types = "u", .destinations = 2,
     .sourcesKeepPrecision = true, .assembly = plain, .variants = indexableOnly},
    {.opcode = opSampleLFeedback, .name = "sample_l_s", .operands = 6, .types = "f", .destinations = 2,
     .sourcesKeepPrecision = true, .hasUnshownWord = true, .assembly = plain, .variants = allVariants},
    {.opcode = opSampleCLzFeedback, .name = "sample_c_lz_s", .operands = 6, .types = "f", .destinations = 2,
     .sourcesKeepPrecision = true, .hasUnshownWord = true, .assembly = plain, .variants = allVariants},
    {.opcode = opSampleClampFeedback, .name = "sample_cl_s", .operands = 6, .types = "f", .destinations = 2,
     .sourcesKeepPrecision = true, .hasUnshownWord = true, .assembly = plain, .variants = allVariants},
    {.opcode = opSampleBClampFeedback, .name = "sample_b_cl_s", .operands = 7, .types = "f", .destinations = 2,
     .sourcesKeepPrecision = true, .hasUnshownWord = true, .assembly = plain, .variants = allVariants},
    {.opcode = opSampleDClampFeedback, .name = "sample_d_cl_s", .operands = 8, .types = "f", .destinations = 2,
     .sourcesKeepPrecision = true, .hasUnshownWord = true, .unshownWord = 0x2000, .assembly = plain,
     .variants = allVariants},
    {.opcode = opSampleCClampFeedback, .name = "sample_c_cl_s", .operands = 7, .types = "f", .destinations = 2,
     .sourcesKeepPrecision = true, .hasUnshownWord = true, .assembly = plain, .variants = allVariants},
    {.opcode = opCheckAccessFullyMapped, .name = "check_access_fully_mapped", .operands = 2, .types = "u",
     .sourcesKeepPrecision = true, .assembly = plain},
};

// Reduces the letters of a row to the four ways a literal operand can be treated. The letters
// remain available in OpcodeInfo::types for code that needs the finer distinction.
constexpr LiteralType literalTypeOfLetter(char letter) {
    switch (letter) {
        case 'f': return LiteralType::floating;
        case 't': return LiteralType::untyped;
        case 'd': return LiteralType::doubles;
        // Signed and unsigned integers both arrive here, so 'i' and 'u' give the same literal
        // type. Any other character lands here as well and compiles without complaint, so a new
        // letter needs a case of its own above.
        default: return LiteralType::integer;
    }
}

// A row as the table holds it: the defaults that follow from the row's
// other properties resolved, its type letters spelled out per position.
constexpr OpcodeInfo describe(const OpcodeRow& row) {
    // Starts from the defaults of OpcodeInfo, and the assignments below carry the row over member
    // by member. A property added to OpcodeRow has to be copied here too; without that the rows
    // that set it still compile, but the setting never reaches the table.
    OpcodeInfo info;
    info.name = row.name;
    info.layout = row.layout;
    info.operandCount = row.operands;
    info.rawCount = row.raws;
    // Copies the pointer to the row's string literal, which outlives the table. It has to come
    // before the loop at the end, which reads the letters through info.types and not through the
    // row.
    info.types = row.types;
    info.kind = row.kind;
    info.nesting = row.nesting;
    info.testsZero = row.testsZero;
    // Operand-less instruction lines end with one blank.
    info.trailingBlank = (row.kind == PrintKind::instruction || row.kind == PrintKind::phase) && row.operands == 0;
    info.returnTypeSuffix = row.returnTypeSuffix;
    info.sourcesKeepPrecision = row.sourcesKeepPrecision;
    // The flag and its word travel as a pair, so that a reader of the table can tell a word of 0
    // from no word.
    info.hasUnshownWord = row.hasUnshownWord;
    info.unshownWord = row.unshownWord;
    // An explicit count wins, and 0 counts as explicit, which is why the default is -1. callc has
    // two operands and would be given one destination, so its row writes 0. Without a count, add
    // with 3 operands gets 1 and breakc with 1 operand gets 0. Declarations get 0 whatever their
    // number of operands, because what they name is declared and not written.
    info.destinations = row.destinations >= 0 ? std::uint8_t(row.destinations)
                        : row.operands >= 2 && row.kind != PrintKind::declaration ? 1
                                                                                  : 0;
    info.assembly = row.assembly;
    info.alias = row.alias;
    // Passed on as it is, unlike destinations above: -1 is not resolved here, so whoever reads
    // this member of the table must be prepared for a negative value.
    info.assembledDestinations = row.assembledDestinations;
    info.variants = row.variants;
    // Position in the letter string, kept apart from the operand position because the string may
    // be shorter than the array it fills.
    unsigned letter = 0;
    // Fills the whole array and not just the first operandCount entries, so an operand position
    // can be looked up without first comparing it with the length of the letter string. For "ffi"
    // the result is floating, floating, and integer from the third position on.
    for (unsigned i = 0; i < info.literalTypes.size(); ++i) {
        info.literalTypes[i] = literalTypeOfLetter(info.types[letter]);
        // Moves on only while another letter follows, which makes the last one repeat. With "dud"
        // for dmovc, positions 0 to 3 become doubles, integer, doubles, doubles: at position 2 the
        // next character is the terminator, so the index stays at 2. The string needs at least one
        // letter, otherwise this would look beyond its terminator.
        if (info.types[letter + 1] != '\0') ++letter;
    }
    return info;
}

// Each row at its opcode; a second row for one opcode does not compile.
constexpr std::array<OpcodeInfo, opcodeCount> makeTable() {
    // Value-initialized, so an opcode number that no row claims keeps the plain defaults of
    // OpcodeInfo, the same contents as unknownOpcode below. Gaps in the numbering are therefore
    // harmless to the build and can be indexed like any other entry.
    std::array<OpcodeInfo, opcodeCount> t{};
    // Records which entries have been filled. The entries themselves do not say so, and without
    // this a second row for an opcode would silently replace the first.
    std::array<bool, opcodeCount> placed{};
    for (const OpcodeRow& row : opcodeRows) {
        // The function runs to initialize a constexpr variable, and a throw that is reached there
        // is not a constant expression, so the duplicate stops the build and the text appears at
        // the offending line. Nothing is thrown at run time. The index is checked in the same way:
        // an opcode of opcodeCount or more would be an access outside the array, which constant
        // evaluation also rejects.
        if (placed[row.opcode]) throw "two rows for one opcode";
        placed[row.opcode] = true;
        t[row.opcode] = describe(row);
    }
    return t;
}

}  // namespace

// Holds exactly opcodeCount entries, indexed by opcode number. An opcode taken from a program word
// can be larger than that, so it must be compared with opcodeCount before it is used as an index.
// As a constexpr object it is ready before any dynamic initialization begins, so static objects
// elsewhere may read it while they are being constructed.
constexpr std::array<OpcodeInfo, opcodeCount> opcodeTable = makeTable();
// A complete description with nothing but defaults, which can be handed out by reference for a
// number outside the table, so that a caller gets a valid object in place of a null pointer.
constexpr OpcodeInfo unknownOpcode{};

}  // namespace tpfasm::format
