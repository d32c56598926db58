// The words of the listing for the numbers that declarations, names and
// suffixes store, one table per kind, read both ways: the printer takes a
// row's text by its value, the assembler a row's value by its text.
//
// A row the printer writes is not always one the assembler reads back: the
// `uses` column says where the assembler takes the row, so that reading a
// word is widened only by changing the column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "format/declaration_values.h"
#include "format/opcodes.h"

namespace tpfasm::format {

// Where the assembler reads a row (bits of `Keyword::uses`).
enum KeywordUse : std::uint8_t {
    printedOnly = 0,
    assembled = 1,
    // Resource dimensions only: which names and groups take them.
    inResourceDeclaration = 1,  // dcl_resource_<dimension>
    inUavDeclaration = 2,       // dcl_uav_typed_<dimension>
    inIndexableGroup = 4,       // _indexable(<dimension>)
};

struct Keyword {
    std::string_view text;
    std::uint32_t value;
    std::uint8_t uses = assembled;
};

// The text of the row for `value`; `otherwise` when no row has it. Tables
// whose rows sit at the index of their value are read directly.
constexpr std::string_view keywordText(std::span<const Keyword> rows, std::uint32_t value,
                                       std::string_view otherwise = "unknown") {
    if (value < rows.size() && rows[value].value == value) return rows[value].text;
    for (const Keyword& row : rows) {
        if (row.value == value) return row.text;
    }
    return otherwise;
}

// The first row whose text is `text` exactly and that is read in `use`.
constexpr const Keyword* findKeyword(std::span<const Keyword> rows, std::string_view text,
                                     std::uint8_t use = assembled) {
    for (const Keyword& row : rows) {
        if ((row.uses & use) != 0 && row.text == text) return &row;
    }
    return nullptr;
}

inline constexpr Keyword resourceDimensions[] = {
    {"unknown", dimensionUnknown, printedOnly},
    {"buffer", dimensionBuffer, inResourceDeclaration | inUavDeclaration | inIndexableGroup},
    {"texture1d", dimensionTexture1D, inResourceDeclaration | inUavDeclaration | inIndexableGroup},
    {"texture2d", dimensionTexture2D, inResourceDeclaration | inUavDeclaration | inIndexableGroup},
    {"texture2dms", dimensionTexture2DMS, inResourceDeclaration | inIndexableGroup},
    {"texture3d", dimensionTexture3D, inResourceDeclaration | inUavDeclaration | inIndexableGroup},
    {"texturecube", dimensionTextureCube, inResourceDeclaration | inIndexableGroup},
    {"texture1darray", dimensionTexture1DArray, inResourceDeclaration | inUavDeclaration | inIndexableGroup},
    {"texture2darray", dimensionTexture2DArray, inResourceDeclaration | inUavDeclaration | inIndexableGroup},
    {"texture2dmsarray", dimensionTexture2DMSArray, inResourceDeclaration | inIndexableGroup},
    {"texturecubearray", dimensionTextureCubeArray, inResourceDeclaration | inIndexableGroup},
    {"raw_buffer", dimensionRawBuffer, inIndexableGroup},
    {"structured_buffer", dimensionStructuredBuffer, printedOnly},
};

// One component of a return-type group "(float,float,float,float)".
inline constexpr Keyword returnTypes[] = {
    {"<unknown>", 0, printedOnly},
    {"unorm", returnUnorm},
    {"snorm", returnSnorm},
    {"sint", returnSint},
    {"uint", returnUint},
    {"float", returnFloat},
    {"mixed", returnMixed},
    {"double", returnDouble},
    {"<continued>", returnContinued},
    {"<unused>", returnUnused},
};

// The whole return-type groups the assembler reads; the printer writes any
// four components.
struct ReturnTypeGroup {
    ReturnType x, y, z, w;
    bool inDeclarations = true;
};

inline constexpr ReturnTypeGroup assembledReturnTypeGroups[] = {
    {returnFloat, returnFloat, returnFloat, returnFloat},
    {returnUint, returnUint, returnUint, returnUint},
    {returnSint, returnSint, returnSint, returnSint},
    {returnMixed, returnMixed, returnMixed, returnMixed},
    {returnUnorm, returnUnorm, returnUnorm, returnUnorm},
    {returnSnorm, returnSnorm, returnSnorm, returnSnorm},
    {returnDouble, returnContinued, returnUnused, returnUnused},
    {returnDouble, returnContinued, returnDouble, returnContinued},
};

inline constexpr Keyword systemValues[] = {
    {"undefined", systemValueUndefined, printedOnly},
    {"position", systemValuePosition},
    {"clip_distance", systemValueClipDistance},
    {"cull_distance", systemValueCullDistance},
    {"rendertarget_array_index", systemValueRenderTargetArrayIndex},
    {"viewport_array_index", systemValueViewportArrayIndex},
    {"vertex_id", systemValueVertexId},
    {"primitive_id", systemValuePrimitiveId},
    {"instance_id", systemValueInstanceId},
    {"is_front_face", systemValueIsFrontFace},
    {"sampleIndex", systemValueSampleIndex},
    {"finalQuadUeq0EdgeTessFactor", systemValueFinalQuadUeq0EdgeTessFactor},
    {"finalQuadVeq0EdgeTessFactor", systemValueFinalQuadVeq0EdgeTessFactor},
    {"finalQuadUeq1EdgeTessFactor", systemValueFinalQuadUeq1EdgeTessFactor},
    {"finalQuadVeq1EdgeTessFactor", systemValueFinalQuadVeq1EdgeTessFactor},
    {"finalQuadUInsideTessFactor", systemValueFinalQuadUInsideTessFactor},
    {"finalQuadVInsideTessFactor", systemValueFinalQuadVInsideTessFactor},
    {"finalTriUeq0EdgeTessFactor", systemValueFinalTriUeq0EdgeTessFactor},
    {"finalTriVeq0EdgeTessFactor", systemValueFinalTriVeq0EdgeTessFactor},
    {"finalTriWeq0EdgeTessFactor", systemValueFinalTriWeq0EdgeTessFactor},
    {"finalTriInsideTessFactor", systemValueFinalTriInsideTessFactor},
    {"finalLineDetailTessFactor", systemValueFinalLineDetailTessFactor},
    {"finalLineDensityTessFactor", systemValueFinalLineDensityTessFactor},
};

// Words joined by single blanks; the assembler reads them as successive
// pieces of the line, the longest row that matches.
inline constexpr Keyword interpolationModes[] = {
    {"undefined", interpolationUndefined, printedOnly},
    {"constant", interpolationConstant},
    {"linear", interpolationLinear},
    {"linear centroid", interpolationLinearCentroid},
    {"linear noperspective", interpolationLinearNoPerspective},
    {"linear noperspective centroid", interpolationLinearNoPerspectiveCentroid},
    {"linear sample", interpolationLinearSample},
    {"linear noperspective sample", interpolationLinearNoPerspectiveSample},
};

inline constexpr Keyword outputTopologies[] = {
    {"undefined", topologyUndefined, printedOnly},
    {"pointlist", topologyPointList},
    {"linelist", topologyLineList, printedOnly},
    {"linestrip", topologyLineStrip},
    {"trianglelist", topologyTriangleList, printedOnly},
    {"trianglestrip", topologyTriangleStrip},
    {"linelistadj", topologyLineListAdj, printedOnly},
    {"linestripadj", topologyLineStripAdj, printedOnly},
    {"trianglelistadj", topologyTriangleListAdj, printedOnly},
    {"trianglestripadj", topologyTriangleStripAdj, printedOnly},
};

// The patch primitives ("patch1" ... "patch32") are numbered, not listed.
inline constexpr Keyword inputPrimitives[] = {
    {"undefined", primitiveUndefined, printedOnly},
    {"point", primitivePoint},
    {"line", primitiveLine},
    {"triangle", primitiveTriangle},
    {"lineadj", primitiveLineAdj},
    {"triangleadj", primitiveTriangleAdj},
};
inline constexpr std::string_view patchPrimitivePrefix = "patch";

inline constexpr Keyword tessellatorDomains[] = {
    {"domain_undefined", domainUndefined, printedOnly},
    {"domain_isoline", domainIsoline},
    {"domain_tri", domainTri},
    {"domain_quad", domainQuad},
};

inline constexpr Keyword tessellatorPartitionings[] = {
    {"partitioning_undefined", partitioningUndefined, printedOnly},
    {"partitioning_integer", partitioningInteger},
    {"partitioning_pow2", partitioningPow2},
    {"partitioning_fractional_odd", partitioningFractionalOdd},
    {"partitioning_fractional_even", partitioningFractionalEven},
};

inline constexpr Keyword tessellatorOutputPrimitives[] = {
    {"output_undefined", outputPrimitiveUndefined, printedOnly},
    {"output_point", outputPrimitivePoint},
    {"output_line", outputPrimitiveLine},
    {"output_triangle_cw", outputPrimitiveTriangleCw},
    {"output_triangle_ccw", outputPrimitiveTriangleCcw},
};

// dcl_sampler's mode (SamplerControls).
inline constexpr Keyword samplerModes[] = {
    {"mode_default", 0},
    {"mode_comparison", 1},
    {"mode_mono", 2, printedOnly},
};

// dcl_constantbuffer's access pattern (ConstantBufferControls).
inline constexpr Keyword constantBufferAccess[] = {
    {"immediateIndexed", 0},
    {"dynamicIndexed", 1},
};

// In the order the listing joins them with " | "; values are bits of the
// declaration's flags (GlobalFlagsControls).
inline constexpr Keyword globalFlags[] = {
    {"refactoringAllowed", globalRefactoringAllowed},
    {"enableDoublePrecisionFloatOps", globalEnableDoublePrecisionFloatOps},
    {"forceEarlyDepthStencil", globalForceEarlyDepthStencil},
    {"enableRawAndStructuredBuffers", globalEnableRawAndStructuredBuffers},
    {"skipOptimization", globalSkipOptimization},
    {"enableMinimumPrecision", globalEnableMinimumPrecision},
    {"enable11_1DoubleExtensions", globalEnable11_1DoubleExtensions},
    {"enable11_1ShaderExtensions", globalEnable11_1ShaderExtensions},
    {"allResourcesBound", globalAllResourcesBound},
};

// The program type of the shader-model line "ps_5_0"; the printer writes
// `unknownProgramPrefix` for a type no row has.
inline constexpr Keyword programPrefixes[] = {
    {"ps_", programPixel}, {"vs_", programVertex}, {"gs_", programGeometry},
    {"hs_", programHull},  {"ds_", programDomain}, {"cs_", programCompute},
};
inline constexpr std::string_view unknownProgramPrefix = "xs_";

// The suffixes of "sync" and the flags each stands for. No suffix begins
// another, so the order of reading does not matter. The printer writes the
// row of the UAV flags first (the group flag shares its bit with the
// saturate bit and shows as "_sat"), then "_g", then "_t".
inline constexpr Keyword syncSuffixes[] = {
    {"_sat_uglobal", syncUavMemoryGroup | syncUavMemoryGlobal},
    {"_uglobal", syncUavMemoryGlobal},
    {"_sat_ugroup", syncUavMemoryGroup},
    {"_g", syncThreadGroupSharedMemory},
    {"_t", syncThreadsInGroup},
};

// The return-type suffix of resinfo (InstructionControls::returnType); sampleinfo
// stores the uint form as 1.
enum ResinfoReturnType : std::uint32_t {
    resinfoFloat = 0,
    resinfoRcpFloat = 1,
    resinfoUint = 2,
};
inline constexpr Keyword resinfoReturnTypes[] = {
    {"", resinfoFloat, printedOnly},
    {"_rcpfloat", resinfoRcpFloat},
    {"_uint", resinfoUint},
};
inline constexpr std::uint32_t sampleinfoUint = 1;

// The minimum precision of an operand (ExtendedOperandToken::minPrecision)
// as the listing notes it: "{min16f}".
inline constexpr Keyword minPrecisions[] = {
    {"def32", 0},
    {"min16f", 1},
    {"min2_8f", 2},
    {"min16i", 4},
    {"min16u", 5},
};

// Suffixes of instruction and declaration names and what they stand for.
inline constexpr std::string_view testNonZeroSuffix = "_nz";  // InstructionControls::testNonZero set
inline constexpr std::string_view testZeroSuffix = "_z";
inline constexpr std::string_view saturateSuffix = "_sat";    // InstructionControls::saturate
inline constexpr std::string_view offsetsSuffix = "_aoffimmi";
inline constexpr std::string_view indexableSuffix = "_indexable";
inline constexpr std::string_view counterSuffix = "_opc";     // a UAV with a counter
inline constexpr std::string_view globallyCoherentSuffix = "_glc";
inline constexpr std::string_view rasterizerOrderedSuffix = "_rov";
inline constexpr std::string_view dynamicIndexedSuffix = "_dynamicindexed";
// "[precise]" and "[precise(x,y)]" after the name: InstructionControls::precise.
inline constexpr std::string_view preciseMarker = "[precise";
// The structured buffer's stride in an "_indexable" group: ", stride=N".
inline constexpr std::string_view strideLabel = "stride=";
// The name of an immediate constant buffer, a custom-data block.
inline constexpr std::string_view immediateConstantBufferName = "dcl_immediateConstantBuffer";

// The instruction the listing shows for a shader-message block.
inline constexpr Keyword shaderMessageKinds[] = {
    {"printf", shaderMessageInfo},
    {"errorf", shaderMessageError},
};

// The line the listing gives a custom-data block it cannot show.
inline constexpr std::string_view undecipherableCustomData = "undecipherable custom data";

}  // namespace tpfasm::format
