// Every field of the tokens of the Direct3D 10/11 tokenized program, each
// defined once and read and written through the same definition: the
// opcode token and the fields its controls hold per opcode, the extended
// opcode tokens, the operand token and its extended token, the version
// token, the plain words of declarations and the layout of custom-data
// blocks. Encoder and decoder both go through these; no other code shifts
// or masks token bits.
//
// A field's value is its bits moved down to bit 0; setting a value keeps
// only the bits the field has, so a length is stored modulo 128 and a
// negative texel offset as its four-bit two's complement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "format/opcodes.h"

namespace tpfasm::format {

// `count` bits of a 32-bit token from bit `first` on.
struct TokenField {
    std::uint8_t first;
    std::uint8_t count;

    constexpr std::uint32_t mask() const {
        return (count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1u)) << first;
    }
    constexpr std::uint32_t get(std::uint32_t token) const { return (token & mask()) >> first; }
    constexpr bool in(std::uint32_t token) const { return (token & mask()) != 0; }
    constexpr std::uint32_t set(std::uint32_t token, std::uint32_t value) const {
        return (token & ~mask()) | ((value << first) & mask());
    }
    // A token holding this field alone.
    constexpr std::uint32_t make(std::uint32_t value) const { return set(0, value); }
};

// ---- The opcode token, first of every instruction ----

struct OpcodeToken {
    static constexpr TokenField opcode{0, 11};
    // What the opcode makes of it is given per opcode below.
    static constexpr TokenField controls{11, 13};
    // Tokens of the whole instruction, the opcode token and extended
    // tokens included (a custom-data block keeps its length in its second
    // token instead).
    static constexpr TokenField length{24, 7};
    // An extended opcode token follows.
    static constexpr TokenField extended{31, 1};
};

// An opcode token from its fields; `controls` holds control fields already
// in their places (a token built from the fields below, opcode and length 0).
constexpr std::uint32_t makeOpcodeToken(std::uint32_t opcode, std::size_t length, std::uint32_t controls = 0) {
    return OpcodeToken::opcode.set(OpcodeToken::length.set(controls & OpcodeToken::controls.mask(),
                                                            std::uint32_t(length)),
                                   opcode);
}

// The controls of ordinary instructions.
struct InstructionControls {
    // resinfo and sampleinfo: the type of what they return (ResinfoReturnType).
    static constexpr TokenField returnType{11, 2};
    static constexpr TokenField saturate{13, 1};
    // The conditional instructions test for nonzero ("_nz"), else for zero.
    static constexpr TokenField testNonZero{18, 1};
    // "[precise]": the components computed exactly, x lowest.
    static constexpr TokenField precise{19, 4};
};

struct SyncControls {
    static constexpr TokenField flags{11, 4};  // SyncFlag
};

// dcl_resource_*: the dimension, and for the multisampled ones the count.
struct ResourceControls {
    static constexpr TokenField dimension{11, 5};  // ResourceDimension
    static constexpr TokenField sampleCount{16, 7};
};

// dcl_uav_*: the dimension of the typed ones, and the flags of all.
struct UavControls {
    static constexpr TokenField dimension{11, 5};
    static constexpr TokenField globallyCoherent{16, 1};   // "_glc"
    static constexpr TokenField rasterizerOrdered{17, 1};  // "_rov"
    static constexpr TokenField hasCounter{23, 1};         // "_opc", structured UAVs
};

struct SamplerControls {
    static constexpr TokenField mode{11, 4};  // samplerModes
};

struct ConstantBufferControls {
    static constexpr TokenField accessPattern{11, 1};  // constantBufferAccess
};

// dcl_input_ps*.
struct InputPsControls {
    static constexpr TokenField interpolation{11, 4};  // InterpolationMode
};

struct GlobalFlagsControls {
    static constexpr TokenField flags{11, 13};  // GlobalFlag
};

struct OutputTopologyControls {
    static constexpr TokenField topology{11, 6};  // PrimitiveTopology
};

struct InputPrimitiveControls {
    static constexpr TokenField primitive{11, 6};  // InputPrimitive
};

// dcl_input_control_point_count, dcl_output_control_point_count.
struct ControlPointCountControls {
    static constexpr TokenField count{11, 6};
};

struct TessellatorDomainControls {
    static constexpr TokenField domain{11, 2};  // TessellatorDomain
};

struct TessellatorPartitioningControls {
    static constexpr TokenField partitioning{11, 3};  // TessellatorPartitioning
};

struct TessellatorOutputControls {
    static constexpr TokenField primitive{11, 3};  // TessellatorOutputPrimitive
};

struct InterfaceControls {
    static constexpr TokenField dynamicIndexed{11, 1};  // "_dynamicindexed"
};

// ---- Custom-data blocks (opcode customdata) ----

struct CustomDataToken {
    static constexpr TokenField dataClass{11, 13};  // CustomDataClass
};

// The opcode token of a custom-data block of `dataClass` (CustomDataClass).
constexpr std::uint32_t makeCustomDataToken(std::uint32_t dataClass) {
    return makeOpcodeToken(opCustomData, 0, CustomDataToken::dataClass.make(dataClass));
}

// The words of a block: its opcode token, its length in words (both
// leading tokens included), then the body.
struct CustomDataBlock {
    static constexpr std::size_t lengthWord = 1;
    static constexpr std::size_t headerWords = 2;
};

// The body of a shader-message block, by word: its kind (ShaderMessage),
// the format of its text, the text's length in characters, the operand
// count and the operands' word count; then the operands, then the text
// with its NUL in words of four characters, the first in the low byte.
struct ShaderMessageBody {
    static constexpr std::size_t kind = 0;
    static constexpr std::size_t textFormat = 1;
    static constexpr std::size_t textLength = 2;
    static constexpr std::size_t operandCount = 3;
    static constexpr std::size_t operandWords = 4;
    static constexpr std::size_t operands = 5;
};

// One character of a message's text in its word.
constexpr TokenField messageCharacter(unsigned i) { return {std::uint8_t(8 * (i % 4)), 8}; }

// ---- Extended opcode tokens ----

struct ExtendedOpcodeToken {
    static constexpr TokenField kind{0, 6};  // ExtendedOpcodeKind
    // Another extended opcode token follows.
    static constexpr TokenField extended{31, 1};
};

// An extended opcode token of `kind` (ExtendedOpcodeKind) holding `fields`;
// `more` when another follows it.
constexpr std::uint32_t makeExtendedOpcodeToken(std::uint32_t kind, std::uint32_t fields, bool more = false) {
    return ExtendedOpcodeToken::extended.set(ExtendedOpcodeToken::kind.set(fields, kind), more ? 1 : 0);
}

// Immediate texel offsets ("_aoffimmi(u,v,w)"), four-bit two's complement.
struct TexelOffsetToken {
    static constexpr TokenField u{9, 4};
    static constexpr TokenField v{13, 4};
    static constexpr TokenField w{17, 4};
    static constexpr TokenField offsets[3] = {u, v, w};
};

// A four-bit texel offset's value.
constexpr int signedTexelOffset(std::uint32_t field) { return field >= 8 ? int(field) - 16 : int(field); }

// "_indexable(dimension)".
struct ResourceDimensionToken {
    static constexpr TokenField dimension{6, 5};  // ResourceDimension
    static constexpr TokenField stride{11, 12};   // of a structured buffer
};

// "_indexable(...)(types)": a return type per component, x lowest.
struct ReturnTypeToken {
    static constexpr TokenField component(unsigned i) { return {std::uint8_t(6 + 4 * i), 4}; }
    static constexpr TokenField all{6, 16};
};

// ---- The operand token ----

struct OperandToken {
    static constexpr TokenField components{0, 2};     // OperandComponents
    static constexpr TokenField selectionMode{2, 2};  // SelectionMode, of four components
    // The components selected, read as the mode says: a write mask, a
    // swizzle or one component.
    static constexpr TokenField selection{4, 8};
    static constexpr TokenField mask{4, 4};
    static constexpr TokenField swizzle{4, 8};
    static constexpr TokenField select1{4, 2};
    static constexpr TokenField type{12, 8};  // OperandType
    static constexpr TokenField indexDimension{20, 2};
    // IndexRepresentation of index 0, 1, 2.
    static constexpr TokenField representation(unsigned index) { return {std::uint8_t(22 + 3 * index), 3}; }
    // An extended operand token follows.
    static constexpr TokenField extended{31, 1};
};

// The operand token of a literal of `type` (operandImmediate32 or 64) and
// `components` (componentsOne or componentsFour), without modifiers: the
// word before a literal's values.
constexpr std::uint32_t makeLiteralToken(std::uint32_t type, std::uint32_t components) {
    return OperandToken::type.make(type) | OperandToken::components.make(components);
}

// One component of a write mask (x 0 ... w 3), and the component a
// swizzle takes in position `i`.
constexpr TokenField maskComponent(unsigned c) { return {std::uint8_t(4 + c), 1}; }
constexpr TokenField swizzleComponent(unsigned i) { return {std::uint8_t(4 + 2 * i), 2}; }

// The swizzle x, y, z, w.
constexpr std::uint32_t identitySwizzle = 0xE4;

struct ExtendedOperandToken {
    static constexpr TokenField kind{0, 6};        // ExtendedOperandKind
    static constexpr TokenField modifier{6, 8};    // OperandModifier
    static constexpr TokenField minPrecision{14, 3};
    // A 5.1 index that may differ between the threads of a wave.
    static constexpr TokenField nonUniform{17, 1};
    // Another extended operand token follows.
    static constexpr TokenField extended{31, 1};
};

// An extended operand token of `kind` (ExtendedOperandKind) holding `fields`.
constexpr std::uint32_t makeExtendedOperandToken(std::uint32_t kind, std::uint32_t fields) {
    return ExtendedOperandToken::kind.set(fields, kind);
}

// Opcode, operand and extended tokens keep the flag that another extended
// token follows in one place: a walk over tokens of any kind reads it here.
inline constexpr TokenField extendedFlag = OpcodeToken::extended;
static_assert(OperandToken::extended.mask() == extendedFlag.mask() &&
              ExtendedOpcodeToken::extended.mask() == extendedFlag.mask() &&
              ExtendedOperandToken::extended.mask() == extendedFlag.mask());

// ---- The version token, first word of the program ----

struct VersionToken {
    static constexpr TokenField minor{0, 4};
    static constexpr TokenField major{4, 4};
    static constexpr TokenField programType{16, 16};  // ProgramType
};

// ---- Plain words of declarations ----

// The return types of dcl_resource and dcl_uav_typed, x lowest.
struct ReturnTypesWord {
    static constexpr TokenField component(unsigned i) { return {std::uint8_t(4 * i), 4}; }
};

// The system value of the *_sgv and *_siv declarations.
struct SystemValueWord {
    static constexpr TokenField name{0, 16};  // SystemValueName
};

// The third word of dcl_interface: how many function tables it lists and
// its array size.
struct InterfaceWord {
    static constexpr TokenField tableCount{0, 16};
    static constexpr TokenField arraySize{16, 16};
};

// ---- Every token's fields, for the tests that sweep them ----

struct NamedField {
    std::string_view name;
    TokenField field;
};

// The fields of one kind of token: no two of them share a bit.
struct TokenLayout {
    std::string_view token;
    std::span<const NamedField> fields;
};

namespace layouts {

inline constexpr NamedField opcode[] = {{"opcode", OpcodeToken::opcode}, {"controls", OpcodeToken::controls},
                                        {"length", OpcodeToken::length}, {"extended", OpcodeToken::extended}};
inline constexpr NamedField instruction[] = {
    {"opcode", OpcodeToken::opcode},         {"returnType", InstructionControls::returnType},
    {"saturate", InstructionControls::saturate}, {"testNonZero", InstructionControls::testNonZero},
    {"precise", InstructionControls::precise}, {"length", OpcodeToken::length},
    {"extended", OpcodeToken::extended}};
inline constexpr NamedField sync[] = {{"opcode", OpcodeToken::opcode}, {"flags", SyncControls::flags},
                                      {"length", OpcodeToken::length}};
inline constexpr NamedField resource[] = {{"opcode", OpcodeToken::opcode},
                                          {"dimension", ResourceControls::dimension},
                                          {"sampleCount", ResourceControls::sampleCount},
                                          {"length", OpcodeToken::length}};
inline constexpr NamedField uav[] = {{"opcode", OpcodeToken::opcode},
                                     {"dimension", UavControls::dimension},
                                     {"globallyCoherent", UavControls::globallyCoherent},
                                     {"rasterizerOrdered", UavControls::rasterizerOrdered},
                                     {"hasCounter", UavControls::hasCounter},
                                     {"length", OpcodeToken::length}};
inline constexpr NamedField sampler[] = {{"opcode", OpcodeToken::opcode}, {"mode", SamplerControls::mode},
                                         {"length", OpcodeToken::length}};
inline constexpr NamedField constantBuffer[] = {{"opcode", OpcodeToken::opcode},
                                                {"accessPattern", ConstantBufferControls::accessPattern},
                                                {"length", OpcodeToken::length}};
inline constexpr NamedField inputPs[] = {{"opcode", OpcodeToken::opcode},
                                         {"interpolation", InputPsControls::interpolation},
                                         {"length", OpcodeToken::length}};
inline constexpr NamedField globalFlags[] = {{"opcode", OpcodeToken::opcode}, {"flags", GlobalFlagsControls::flags},
                                             {"length", OpcodeToken::length}};
inline constexpr NamedField outputTopology[] = {{"opcode", OpcodeToken::opcode},
                                                {"topology", OutputTopologyControls::topology},
                                                {"length", OpcodeToken::length}};
inline constexpr NamedField inputPrimitive[] = {{"opcode", OpcodeToken::opcode},
                                                {"primitive", InputPrimitiveControls::primitive},
                                                {"length", OpcodeToken::length}};
inline constexpr NamedField controlPointCount[] = {{"opcode", OpcodeToken::opcode},
                                                   {"count", ControlPointCountControls::count},
                                                   {"length", OpcodeToken::length}};
inline constexpr NamedField tessellatorDomain[] = {{"opcode", OpcodeToken::opcode},
                                                   {"domain", TessellatorDomainControls::domain},
                                                   {"length", OpcodeToken::length}};
inline constexpr NamedField tessellatorPartitioning[] = {
    {"opcode", OpcodeToken::opcode},
    {"partitioning", TessellatorPartitioningControls::partitioning},
    {"length", OpcodeToken::length}};
inline constexpr NamedField tessellatorOutput[] = {{"opcode", OpcodeToken::opcode},
                                                   {"primitive", TessellatorOutputControls::primitive},
                                                   {"length", OpcodeToken::length}};
inline constexpr NamedField interface[] = {{"opcode", OpcodeToken::opcode},
                                           {"dynamicIndexed", InterfaceControls::dynamicIndexed},
                                           {"length", OpcodeToken::length}};
inline constexpr NamedField customData[] = {{"opcode", OpcodeToken::opcode},
                                            {"dataClass", CustomDataToken::dataClass},
                                            {"length", OpcodeToken::length}};
inline constexpr NamedField extendedOpcode[] = {{"kind", ExtendedOpcodeToken::kind},
                                                {"extended", ExtendedOpcodeToken::extended}};
inline constexpr NamedField texelOffsets[] = {{"kind", ExtendedOpcodeToken::kind},
                                              {"u", TexelOffsetToken::u},
                                              {"v", TexelOffsetToken::v},
                                              {"w", TexelOffsetToken::w},
                                              {"extended", ExtendedOpcodeToken::extended}};
inline constexpr NamedField resourceDimension[] = {{"kind", ExtendedOpcodeToken::kind},
                                                   {"dimension", ResourceDimensionToken::dimension},
                                                   {"stride", ResourceDimensionToken::stride},
                                                   {"extended", ExtendedOpcodeToken::extended}};
inline constexpr NamedField returnType[] = {{"kind", ExtendedOpcodeToken::kind},
                                            {"x", ReturnTypeToken::component(0)},
                                            {"y", ReturnTypeToken::component(1)},
                                            {"z", ReturnTypeToken::component(2)},
                                            {"w", ReturnTypeToken::component(3)},
                                            {"extended", ExtendedOpcodeToken::extended}};
inline constexpr NamedField operand[] = {{"components", OperandToken::components},
                                         {"selectionMode", OperandToken::selectionMode},
                                         {"selection", OperandToken::selection},
                                         {"type", OperandToken::type},
                                         {"indexDimension", OperandToken::indexDimension},
                                         {"representation0", OperandToken::representation(0)},
                                         {"representation1", OperandToken::representation(1)},
                                         {"representation2", OperandToken::representation(2)},
                                         {"extended", OperandToken::extended}};
inline constexpr NamedField operandMask[] = {{"mask x", maskComponent(0)}, {"mask y", maskComponent(1)},
                                             {"mask z", maskComponent(2)}, {"mask w", maskComponent(3)}};
inline constexpr NamedField operandSwizzle[] = {{"swizzle 0", swizzleComponent(0)},
                                                {"swizzle 1", swizzleComponent(1)},
                                                {"swizzle 2", swizzleComponent(2)},
                                                {"swizzle 3", swizzleComponent(3)}};
inline constexpr NamedField extendedOperand[] = {{"kind", ExtendedOperandToken::kind},
                                                 {"modifier", ExtendedOperandToken::modifier},
                                                 {"minPrecision", ExtendedOperandToken::minPrecision},
                                                 {"nonUniform", ExtendedOperandToken::nonUniform},
                                                 {"extended", ExtendedOperandToken::extended}};
inline constexpr NamedField version[] = {{"minor", VersionToken::minor},
                                         {"major", VersionToken::major},
                                         {"programType", VersionToken::programType}};
inline constexpr NamedField returnTypesWord[] = {{"x", ReturnTypesWord::component(0)},
                                                 {"y", ReturnTypesWord::component(1)},
                                                 {"z", ReturnTypesWord::component(2)},
                                                 {"w", ReturnTypesWord::component(3)}};
inline constexpr NamedField systemValueWord[] = {{"name", SystemValueWord::name}};
inline constexpr NamedField interfaceWord[] = {{"tableCount", InterfaceWord::tableCount},
                                               {"arraySize", InterfaceWord::arraySize}};
inline constexpr NamedField messageWord[] = {{"character 0", messageCharacter(0)},
                                             {"character 1", messageCharacter(1)},
                                             {"character 2", messageCharacter(2)},
                                             {"character 3", messageCharacter(3)}};

}  // namespace layouts

inline constexpr TokenLayout tokenLayouts[] = {
    {"opcode token", layouts::opcode},
    {"instruction controls", layouts::instruction},
    {"sync", layouts::sync},
    {"dcl_resource", layouts::resource},
    {"dcl_uav", layouts::uav},
    {"dcl_sampler", layouts::sampler},
    {"dcl_constantbuffer", layouts::constantBuffer},
    {"dcl_input_ps", layouts::inputPs},
    {"dcl_globalFlags", layouts::globalFlags},
    {"dcl_outputtopology", layouts::outputTopology},
    {"dcl_inputprimitive", layouts::inputPrimitive},
    {"control point count", layouts::controlPointCount},
    {"dcl_tessellator_domain", layouts::tessellatorDomain},
    {"dcl_tessellator_partitioning", layouts::tessellatorPartitioning},
    {"dcl_tessellator_output_primitive", layouts::tessellatorOutput},
    {"dcl_interface", layouts::interface},
    {"custom data", layouts::customData},
    {"extended opcode token", layouts::extendedOpcode},
    {"texel offsets", layouts::texelOffsets},
    {"resource dimension", layouts::resourceDimension},
    {"return type", layouts::returnType},
    {"operand token", layouts::operand},
    {"write mask", layouts::operandMask},
    {"swizzle", layouts::operandSwizzle},
    {"extended operand token", layouts::extendedOperand},
    {"version token", layouts::version},
    {"declared return types", layouts::returnTypesWord},
    {"system value", layouts::systemValueWord},
    {"interface word", layouts::interfaceWord},
    {"message text word", layouts::messageWord},
};

}  // namespace tpfasm::format
