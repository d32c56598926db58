/*
 * Holds the constant tables of the shader-model-2 token format and answers lookups in them by
 * number and by name. The opcode and word tables go through one linear search that hands back the
 * first matching row, while the register and source modifier tables are indexed straight by their
 * number, which ties their row order to the token values. A failed lookup gives a null pointer or
 * an empty word. The tables have static storage, so the spans, pointers and names handed out stay
 * valid for the whole run.
 */
#include "format/sm2_tables.h"

#include <algorithm>

namespace tpfasm::format {

namespace {

using F = Sm2Form;
using B = Sm2Block;

// Number, name, destinations, sources, arithmetic slots, texture slot.
// The slots are those the listing's footer counts. The corpus's level-9
// listings fix them for the instructions they hold (every plain one a
// slot, the macros as they expand, nrm and pow 3, sincos 8, dp2add 2, rep 3
// and endrep 2, texld a texture slot); the flow control they never show
// counts as the format's instruction tables give it: if and its comparing
// and predicated forms 3, loop 3 and endloop 2, call 2, callnz 3, the
// comparing and predicated breaks 3, label 0.
constexpr Sm2OpcodeRow opcodeRows[] = {
    {0, "nop", 0, 0, 1, false},
    {1, "mov", 1, 1, 1, false},
    {2, "add", 1, 2, 1, false},
    {3, "sub", 1, 2, 1, false},
    {4, "mad", 1, 3, 1, false},
    {5, "mul", 1, 2, 1, false},
    {6, "rcp", 1, 1, 1, false},
    {7, "rsq", 1, 1, 1, false},
    {8, "dp3", 1, 2, 1, false},
    {9, "dp4", 1, 2, 1, false},
    {10, "min", 1, 2, 1, false},
    {11, "max", 1, 2, 1, false},
    {12, "slt", 1, 2, 1, false},
    {13, "sge", 1, 2, 1, false},
    {14, "exp", 1, 1, 1, false},
    {15, "log", 1, 1, 1, false},
    {16, "lit", 1, 1, 1, false},
    {17, "dst", 1, 2, 1, false},
    {18, "lrp", 1, 3, 1, false},
    {19, "frc", 1, 1, 1, false},
    {20, "m4x4", 1, 2, 4, false},
    {21, "m4x3", 1, 2, 3, false},
    {22, "m3x4", 1, 2, 4, false},
    {23, "m3x3", 1, 2, 3, false},
    {24, "m3x2", 1, 2, 2, false},
    {25, "call", 0, 1, 2, false},
    {26, "callnz", 0, 2, 3, false},
    {27, "loop", 0, 2, 3, false, F::plain, B::opens},
    {28, "ret", 0, 0, 1, false},
    {29, "endloop", 0, 0, 2, false, F::plain, B::closes},
    {30, "label", 0, 1, 0, false},
    {31, "dcl", 1, 0, 0, false, F::declaration},
    {32, "pow", 1, 2, 3, false},
    {33, "crs", 1, 2, 2, false},
    {34, "sgn", 1, 3, 1, false},
    {35, "abs", 1, 1, 1, false},
    {36, "nrm", 1, 1, 3, false},
    {37, "sincos", 1, 3, 8, false},
    {38, "rep", 0, 1, 3, false, F::plain, B::opens},
    {39, "endrep", 0, 0, 2, false, F::plain, B::closes},
    {40, "if", 0, 1, 3, false, F::plain, B::opens},
    {41, "if", 0, 2, 3, false, F::plain, B::opens},
    {42, "else", 0, 0, 1, false, F::plain, B::middle},
    {43, "endif", 0, 0, 1, false, F::plain, B::closes},
    {44, "break", 0, 0, 1, false},
    {45, "break", 0, 2, 3, false},
    {46, "mova", 1, 1, 1, false},
    {47, "defb", 1, 0, 0, false, F::definition},
    {48, "defi", 1, 0, 0, false, F::definition},
    {64, "texcoord", 1, 0, 1, false},
    {65, "texkill", 1, 0, 1, false},
    {66, "texld", 1, 2, 0, true},
    {67, "texbem", 1, 1, 1, false},
    {68, "texbeml", 1, 1, 1, false},
    {69, "texreg2ar", 1, 1, 1, false},
    {70, "texreg2gb", 1, 1, 1, false},
    {71, "texm3x2pad", 1, 1, 1, false},
    {72, "texm3x2tex", 1, 1, 1, false},
    {73, "texm3x3pad", 1, 1, 1, false},
    {74, "texm3x3tex", 1, 1, 1, false},
    {76, "texm3x3spec", 1, 2, 1, false},
    {77, "texm3x3vspec", 1, 1, 1, false},
    {78, "expp", 1, 1, 1, false},
    {79, "logp", 1, 1, 1, false},
    {80, "cnd", 1, 3, 1, false},
    {81, "def", 1, 0, 0, false, F::definition},
    {82, "texreg2rgb", 1, 1, 1, false},
    {83, "texdp3tex", 1, 1, 1, false},
    {84, "texm3x2depth", 1, 1, 1, false},
    {85, "texdp3", 1, 1, 1, false},
    {86, "texm3x3", 1, 1, 1, false},
    {87, "texdepth", 1, 0, 1, false},
    {88, "cmp", 1, 3, 1, false},
    {89, "bem", 1, 2, 1, false},
    {90, "dp2add", 1, 3, 2, false},
    {91, "dsx", 1, 1, 1, false},
    {92, "dsy", 1, 1, 1, false},
    {93, "texldd", 1, 4, 0, true},
    {94, "setp", 1, 2, 1, false},
    {95, "texldl", 1, 2, 0, true},
    {96, "breakp", 0, 1, 3, false},
    {sm2Phase, "phase", 0, 0, 0, false},
};

// Row order is part of the contract: findSm2Register uses the type as the index, so sm2Sampler,
// 10, has to stay the eleventh row. A type added in the middle needs its row at the same place.
constexpr Sm2RegisterRow registerRows[] = {
    {sm2Temp, "r", "r"},
    {sm2Input, "v", "v"},
    {sm2Const, "c", "c"},
    {sm2AddressOrTexture, "a", "t"},
    {sm2RasterOut, "oPos", "oPos"},  // named per number, see below
    {sm2AttributeOut, "oD", "oD"},
    {sm2TexcoordOut, "oT", "oT"},
    {sm2ConstInt, "i", "i"},
    {sm2ColorOut, "oC", "oC"},
    {sm2DepthOut, "oDepth", "oDepth", false},
    {sm2Sampler, "s", "s"},
    {sm2Const2, "c", "c"},
    {sm2Const3, "c", "c"},
    {sm2Const4, "c", "c"},
    {sm2ConstBool, "b", "b"},
    {sm2LoopCounter, "aL", "aL", false},
    {sm2TempFloat16, "half", "half"},
    {sm2MiscType, "vPos", "vPos"},  // named per number, see below
    {sm2Label, "l", "l"},
    {sm2Predicate, "p", "p"},
};

constexpr Sm2NamedRegister namedRegisters[] = {
    {sm2RasterOut, 0, "oPos"},
    {sm2RasterOut, 1, "oFog"},
    {sm2RasterOut, 2, "oPts"},
    {sm2MiscType, 0, "vPos"},
    {sm2MiscType, 1, "vFace"},
};

constexpr Sm2Word usageWords[] = {
    {0, "position"}, {1, "blendweight"}, {2, "blendindices"}, {3, "normal"},   {4, "psize"},
    {5, "texcoord"}, {6, "tangent"},     {7, "binormal"},     {8, "tessfactor"}, {9, "positiont"},
    {10, "color"},   {11, "fog"},        {12, "depth"},       {13, "sample"},
};

constexpr Sm2Word textureTypeWords[] = {{2, "2d"}, {3, "cube"}, {4, "volume"}};

// The values combine as bits, 1 for greater, 2 for equal and 4 for less: 3 is _ge, 5 is _ne and 6
// is _le. 0 and 7 have no word.
constexpr Sm2Word comparisonWords[] = {{1, "_gt"}, {2, "_eq"}, {3, "_ge"},
                                       {4, "_lt"}, {5, "_ne"}, {6, "_le"}};

// The four-bit shift field is a signed power of two: 1 to 3 multiply by 2, 4 and 8, while 13
// stands for 13 - 16 = -3 and so divides by 8. 0, no shift, has no row.
constexpr Sm2Word shiftWords[] = {{1, "_x2"}, {2, "_x4"}, {3, "_x8"}, {13, "_d8"}, {14, "_d4"}, {15, "_d2"}};

// Indexed by value like the registers, so the rows must run from 0 without a gap. Value 5 puts "-"
// before the register and "_bx2" after it; value 0 has a row with two empty texts, so an
// unmodified source is still found.
constexpr Sm2SourceModifier sourceModifiers[] = {
    {0, "", ""},      {1, "-", ""},      {2, "", "_bias"}, {3, "-", "_bias"}, {4, "", "_bx2"},
    {5, "-", "_bx2"}, {6, "1-", ""},     {7, "", "_x2"},   {8, "-", "_x2"},   {9, "", "_dz"},
    {10, "", "_dw"},  {11, "", "_abs"},  {12, "-", "_abs"}, {13, "!", ""},
};

// Key is deduced from both the member and the value, so their types must agree exactly. Row is
// deduced from a span, which is why callers pass sm2Opcodes() and not the bare array.
template <typename Row, typename Key>
const Row* findBy(std::span<const Row> rows, Key Row::*key, const Key& value) {
    // A search and not an index, because opcode numbers have gaps (48 is followed by 64) and
    // sm2Phase lies far above the rest.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.*key == value; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

std::span<const Sm2OpcodeRow> sm2Opcodes() { return opcodeRows; }

// Numbers without a row, such as 75 or the sm2Comment and sm2End markers, give null, so test the
// result before using it.
const Sm2OpcodeRow* findSm2Opcode(std::uint32_t opcode) {
    return findBy(sm2Opcodes(), &Sm2OpcodeRow::opcode, opcode);
}

// Names shared by a plain and a comparing form (if/ifc, break/breakc)
// give the plain one, which comes first.
const Sm2OpcodeRow* findSm2Opcode(std::string_view name) {
    // The match is exact, so a name that still carries its comparison, such as if_gt, is not
    // found.
    return findBy(sm2Opcodes(), &Sm2OpcodeRow::name, name);
}

std::span<const Sm2RegisterRow> sm2Registers() { return registerRows; }

const Sm2RegisterRow* findSm2Register(std::uint32_t type) {
    // The bound check matters because the split type field can hold up to 31 while the rows end at
    // 19.
    return type < std::size(registerRows) ? &registerRows[type] : nullptr;
}

std::span<const Sm2NamedRegister> sm2NamedRegisters() { return namedRegisters; }

const Sm2NamedRegister* findSm2NamedRegister(std::uint32_t type, std::uint32_t number) {
    // Type and number must both match, which findBy cannot test as it compares a single member.
    // sm2RasterOut with number 3 gives null.
    for (const Sm2NamedRegister& r : namedRegisters) {
        if (r.type == type && r.number == number) return &r;
    }
    return nullptr;
}

// The four word tables share one row type, so the caller must pass the right one: value 2 is
// blendindices, 2d, _eq or _x4 depending on the table.
std::span<const Sm2Word> sm2Usages() { return usageWords; }
std::span<const Sm2Word> sm2TextureTypes() { return textureTypeWords; }
std::span<const Sm2Word> sm2Comparisons() { return comparisonWords; }
std::span<const Sm2Word> sm2Shifts() { return shiftWords; }

std::string_view sm2WordOf(std::span<const Sm2Word> words, std::uint32_t value) {
    const Sm2Word* w = findBy(words, &Sm2Word::value, value);
    // The empty word covers both a value that means nothing special, such as shift 0, and an
    // unknown one; the caller cannot tell them apart here.
    return w ? w->name : std::string_view();
}

// Returns the row and not its value, since 0 is a real value (position) and could not signal a
// failed search.
const Sm2Word* findSm2Word(std::span<const Sm2Word> words, std::string_view name) {
    return findBy(words, &Sm2Word::name, name);
}

// Reading back needs prefix and suffix together: "-" alone opens rows 1, 3, 5, 8 and 12.
std::span<const Sm2SourceModifier> sm2SourceModifiers() { return sourceModifiers; }

const Sm2SourceModifier* findSm2SourceModifier(std::uint32_t value) {
    return value < std::size(sourceModifiers) ? &sourceModifiers[value] : nullptr;
}

}  // namespace tpfasm::format
