// The name of each register type as the listing writes it, by operand type:
// the printer writes it before the register's indices, the assembler reads
// a register by it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "format/operand_types.h"

namespace tpfasm::format {

// The components of a register written without component letters: "vPrim"
// is one component, "null" none; `computed` follows the operand's place as
// the letters would (a destination's empty mask, a source's no components).
// With letters every register has four components.
enum class Bare : std::uint8_t { computed, one, none };

struct RegisterName {
    std::string_view prefix;
    // The first index prints in brackets even when it is an immediate:
    // icb[3], this[0], vicp[0][1].
    bool bracketFirst = false;
    // The indices written after the prefix: "r0" one, "cb0[3]" two (the
    // inputs take a second for the vertex, "v[2][1]"); a register that is
    // a whole name ("vThreadID", "oDepth") none.
    std::uint8_t indices = 1;
    Bare bare = Bare::computed;
};

inline constexpr RegisterName registerNames[] = {
    {"r", false, 1, Bare::computed},                    // operandTemp
    {"v", false, 1, Bare::computed},                    // operandInput
    {"o", false, 1, Bare::computed},                    // operandOutput
    {"x", false, 2, Bare::computed},                    // operandIndexableTemp
    {"l", false, 0, Bare::none},                        // operandImmediate32 (printed as l(...))
    {"d", false, 0, Bare::none},                        // operandImmediate64
    {"s", false, 1, Bare::computed},                    // operandSampler
    {"t", false, 1, Bare::computed},                    // operandResource
    {"cb", false, 2, Bare::computed},                   // operandConstantBuffer
    {"icb", true, 1, Bare::computed},                   // operandImmediateConstantBuffer
    {"l", false, 1, Bare::none},                        // operandLabel
    {"vPrim", false, 0, Bare::one},                     // operandInputPrimitiveId
    {"oDepth", false, 0, Bare::one},                    // operandOutputDepth
    {"null", false, 0, Bare::none},                     // operandNull
    {"rasterizer", false, 0, Bare::computed},           // operandRasterizer
    {"oMask", false, 0, Bare::one},                     // operandOutputCoverageMask
    {"m", false, 1, Bare::computed},                    // operandStream
    {"fb", false, 1, Bare::none},                       // operandFunctionBody
    {"ft", false, 1, Bare::none},                       // operandFunctionTable
    {"fp", false, 2, Bare::none},                       // operandInterface
    {"fi", false, 1, Bare::none},                       // operandFunctionInput
    {"fo", false, 1, Bare::none},                       // operandFunctionOutput
    {"vOutputControlPointID", false, 0, Bare::one},     // operandOutputControlPointId
    {"vForkInstanceID", false, 0, Bare::one},           // operandInputForkInstanceId
    {"vJoinInstanceID", false, 0, Bare::one},           // operandInputJoinInstanceId
    {"vicp", true, 1, Bare::computed},                  // operandInputControlPoint
    {"vocp", true, 1, Bare::computed},                  // operandOutputControlPoint
    {"vpc", false, 1, Bare::computed},                  // operandInputPatchConstant
    {"vDomain", false, 0, Bare::computed},              // operandInputDomainPoint
    {"this", true, 1, Bare::computed},                  // operandThisPointer
    {"u", false, 1, Bare::computed},                    // operandUnorderedAccessView
    {"g", false, 1, Bare::computed},                    // operandThreadGroupSharedMemory
    {"vThreadID", false, 0, Bare::computed},            // operandInputThreadId
    {"vThreadGroupID", false, 0, Bare::computed},       // operandInputThreadGroupId
    {"vThreadIDInGroup", false, 0, Bare::computed},     // operandInputThreadIdInGroup
    {"vCoverage", false, 0, Bare::computed},            // operandInputCoverageMask
    {"vThreadIDInGroupFlattened", false, 0, Bare::one}, // operandInputThreadIdInGroupFlattened
    {"vGSInstanceID", false, 0, Bare::one},             // operandInputGsInstanceId
    {"oDepthGE", false, 0, Bare::one},                  // operandOutputDepthGreaterEqual
    {"oDepthLE", false, 0, Bare::one},                  // operandOutputDepthLessEqual
    {"vCycleCounter", false, 0, Bare::computed},        // operandCycleCounter
    {"oStencilRef", false, 0, Bare::one},               // operandOutputStencilRef
    {"vInnerCoverage", false, 0, Bare::computed},       // operandInnerCoverage
};
static_assert(std::size(registerNames) == operandInnerCoverage + 1);

inline constexpr std::size_t registerNameCount = std::size(registerNames);

// The prefix of `type`; "?" for a type no row has.
constexpr std::string_view registerPrefix(std::uint32_t type) {
    return type < registerNameCount ? registerNames[type].prefix : std::string_view("?");
}

// Shader model 5.1 and later name the register types that bind ranges by
// the range ID, in capitals: "T0[3]", "S1[1]", "U0[0]", "CB2[2][5]" and in
// declarations "T0[0:*]". Empty for every other type.
struct RangedRegisterName {
    std::uint32_t type;
    std::string_view prefix;
};
inline constexpr RangedRegisterName rangedRegisterNames[] = {
    {operandSampler, "S"},
    {operandResource, "T"},
    {operandConstantBuffer, "CB"},
    {operandUnorderedAccessView, "U"},
};

constexpr std::string_view rangedRegisterPrefix(std::uint32_t type) {
    for (const RangedRegisterName& r : rangedRegisterNames)
        if (r.type == type) return r.prefix;
    return {};
}

// The last register of a 5.1 range that reaches to the end of its space,
// and how a range declaration writes it: "T0[4:*]".
inline constexpr std::uint32_t unboundedRangeEnd = 0xFFFFFFFFu;
inline constexpr std::string_view unboundedRangeText = "*";

// The register space that ends a 5.1 range declaration: "..., space=1".
inline constexpr std::string_view registerSpaceKeyword = "space=";

// The note after a 5.1 operand whose index may differ between the threads
// of a wave: "T0[r1.x + 0].xyzw {nonuniform}".
inline constexpr std::string_view nonUniformNote = " {nonuniform}";

// The constant-buffer register as dcl_constantbuffer writes it ("CB0[4]");
// instructions write it in lower case.
inline constexpr std::string_view constantBufferDeclarationPrefix = "CB";

}  // namespace tpfasm::format
