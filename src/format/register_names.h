// The name of each register type as the listing writes it, by operand type:
// the printer writes it before the register's indices, the assembler reads
// a register by it.
#pragma once

#include <array>
#include <string_view>

#include "format/operand_types.h"

namespace tpfasm::format {

struct RegisterName {
    std::string_view prefix;
    // The first index prints in brackets even when it is an immediate:
    // icb[3], this[0], vicp[0][1].
    bool bracketFirst;
};

inline constexpr RegisterName registerNames[] = {
    {"r", false},                          // operandTemp
    {"v", false},                          // operandInput
    {"o", false},                          // operandOutput
    {"x", false},                          // operandIndexableTemp
    {"l", false},                          // operandImmediate32 (printed as l(...))
    {"d", false},                          // operandImmediate64
    {"s", false},                          // operandSampler
    {"t", false},                          // operandResource
    {"cb", false},                         // operandConstantBuffer
    {"icb", true},                         // operandImmediateConstantBuffer
    {"l", false},                          // operandLabel
    {"vPrim", false},                      // operandInputPrimitiveId
    {"oDepth", false},                     // operandOutputDepth
    {"null", false},                       // operandNull
    {"rasterizer", false},                 // operandRasterizer
    {"oMask", false},                      // operandOutputCoverageMask
    {"m", false},                          // operandStream
    {"fb", false},                         // operandFunctionBody
    {"ft", false},                         // operandFunctionTable
    {"fp", false},                         // operandInterface
    {"fi", false},                         // operandFunctionInput
    {"fo", false},                         // operandFunctionOutput
    {"vOutputControlPointID", false},      // operandOutputControlPointId
    {"vForkInstanceID", false},            // operandInputForkInstanceId
    {"vJoinInstanceID", false},            // operandInputJoinInstanceId
    {"vicp", true},                        // operandInputControlPoint
    {"vocp", true},                        // operandOutputControlPoint
    {"vpc", false},                        // operandInputPatchConstant
    {"vDomain", false},                    // operandInputDomainPoint
    {"this", true},                        // operandThisPointer
    {"u", false},                          // operandUnorderedAccessView
    {"g", false},                          // operandThreadGroupSharedMemory
    {"vThreadID", false},                  // operandInputThreadId
    {"vThreadGroupID", false},             // operandInputThreadGroupId
    {"vThreadIDInGroup", false},           // operandInputThreadIdInGroup
    {"vCoverage", false},                  // operandInputCoverageMask
    {"vThreadIDInGroupFlattened", false},  // operandInputThreadIdInGroupFlattened
    {"vGSInstanceID", false},              // operandInputGsInstanceId
    {"oDepthGE", false},                   // operandOutputDepthGreaterEqual
    {"oDepthLE", false},                   // operandOutputDepthLessEqual
    {"vCycleCounter", false},              // operandCycleCounter
    {"oStencilRef", false},                // operandOutputStencilRef
    {"vInnerCoverage", false},             // operandInnerCoverage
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
