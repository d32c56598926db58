// The fixed tables of the level-9 program (shader-model-2 token format):
// opcodes with their names, operand counts and instruction slots, register
// types, declaration usages, sampler texture types and comparisons. One
// row per entry, looked up by number (printing) and by name (reading).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tpfasm::format {

enum Sm2Opcode : std::uint32_t {
    sm2Nop = 0,
    sm2Mov = 1,
    sm2M4x4 = 20,
    sm2M4x3 = 21,
    sm2M3x4 = 22,
    sm2M3x3 = 23,
    sm2M3x2 = 24,
    sm2Loop = 27,
    sm2Endloop = 29,
    sm2Dcl = 31,
    sm2Pow = 32,
    sm2Crs = 33,
    sm2Nrm = 36,
    sm2Sincos = 37,
    sm2Rep = 38,
    sm2Endrep = 39,
    sm2If = 40,
    sm2Ifc = 41,
    sm2Else = 42,
    sm2Endif = 43,
    sm2Breakc = 45,
    sm2Defb = 47,
    sm2Defi = 48,
    sm2Tex = 66,
    sm2Def = 81,
    sm2Dp2add = 90,
    sm2Texldd = 93,
    sm2Setp = 94,
    sm2Texldl = 95,
    sm2Phase = 0xFFFD,
    sm2Comment = 0xFFFE,
    sm2End = 0xFFFF,
};

// How an opcode's operands are laid out after its token.
enum class Sm2Form : std::uint8_t {
    plain,        // destination (if any), then sources
    declaration,  // usage token, destination
    definition,   // destination, four values (floats, integers or one bool)
};

// How an opcode moves the indentation of the lines after it.
enum class Sm2Block : std::uint8_t { none, opens, middle, closes };

struct Sm2OpcodeRow {
    std::uint32_t opcode;
    std::string_view name;
    std::uint8_t destinations;
    std::uint8_t sources;
    std::uint8_t slots;    // arithmetic slots counted by the listing's footer
    bool texture;          // counted as a texture slot instead
    Sm2Form form = Sm2Form::plain;
    Sm2Block block = Sm2Block::none;
};

std::span<const Sm2OpcodeRow> sm2Opcodes();
const Sm2OpcodeRow* findSm2Opcode(std::uint32_t opcode);
const Sm2OpcodeRow* findSm2Opcode(std::string_view name);

// Register types (the two type fields of a parameter token joined).
enum Sm2RegisterType : std::uint32_t {
    sm2Temp = 0,
    sm2Input = 1,
    sm2Const = 2,
    sm2AddressOrTexture = 3,  // a in vertex shaders, t in pixel shaders
    sm2RasterOut = 4,
    sm2AttributeOut = 5,
    sm2TexcoordOut = 6,
    sm2ConstInt = 7,
    sm2ColorOut = 8,
    sm2DepthOut = 9,
    sm2Sampler = 10,
    sm2Const2 = 11,
    sm2Const3 = 12,
    sm2Const4 = 13,
    sm2ConstBool = 14,
    sm2LoopCounter = 15,
    sm2TempFloat16 = 16,
    sm2MiscType = 17,
    sm2Label = 18,
    sm2Predicate = 19,
};

struct Sm2RegisterRow {
    std::uint32_t type;
    std::string_view name;         // the prefix before the register number
    std::string_view pixelName;    // where pixel shaders name it otherwise
    bool numbered = true;          // false: the name stands alone (oDepth)
};

std::span<const Sm2RegisterRow> sm2Registers();
const Sm2RegisterRow* findSm2Register(std::uint32_t type);

// The named registers of one type, by number: oPos/oFog/oPts, vPos/vFace.
struct Sm2NamedRegister {
    std::uint32_t type;
    std::uint32_t number;
    std::string_view name;
};
std::span<const Sm2NamedRegister> sm2NamedRegisters();
const Sm2NamedRegister* findSm2NamedRegister(std::uint32_t type, std::uint32_t number);

// `dcl_` words: usages of inputs and outputs, texture types of samplers.
struct Sm2Word {
    std::uint32_t value;
    std::string_view name;
};
std::span<const Sm2Word> sm2Usages();
std::span<const Sm2Word> sm2TextureTypes();
std::span<const Sm2Word> sm2Comparisons();  // _gt, _eq ... of ifc, breakc, setp
std::string_view sm2WordOf(std::span<const Sm2Word> words, std::uint32_t value);
const Sm2Word* findSm2Word(std::span<const Sm2Word> words, std::string_view name);

// Source modifiers: the text before and after the register.
struct Sm2SourceModifier {
    std::uint32_t value;
    std::string_view prefix;
    std::string_view suffix;
};
std::span<const Sm2SourceModifier> sm2SourceModifiers();
const Sm2SourceModifier* findSm2SourceModifier(std::uint32_t value);

// Result shifts of a destination: _x2, _d2 ...
std::span<const Sm2Word> sm2Shifts();

// Component letters of write masks and swizzles.
constexpr char sm2Components[4] = {'x', 'y', 'z', 'w'};

}  // namespace tpfasm::format
