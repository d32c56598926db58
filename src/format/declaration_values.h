// Numbers that declarations store: resource dimensions, return types,
// system-value names, interpolation modes, primitives and tessellator
// settings, global flags and sync flags.
#pragma once

#include <cstdint>

namespace tpfasm::format {

// These numbers are stored in tokens as they stand, so renumbering one changes what is read from
// and written to programs.
enum ResourceDimension : std::uint32_t {
    dimensionUnknown = 0,
    dimensionBuffer = 1,
    dimensionTexture1D = 2,
    dimensionTexture2D = 3,
    dimensionTexture2DMS = 4,
    dimensionTexture3D = 5,
    dimensionTextureCube = 6,
    dimensionTexture1DArray = 7,
    dimensionTexture2DArray = 8,
    dimensionTexture2DMSArray = 9,
    dimensionTextureCubeArray = 10,
    dimensionRawBuffer = 11,
    dimensionStructuredBuffer = 12,
};

// A resource stores one of these per component, four bits each: four float components pack as
// 0x5555. No type is 0.
enum ReturnType : std::uint32_t {
    returnUnorm = 1,
    returnSnorm = 2,
    returnSint = 3,
    returnUint = 4,
    returnFloat = 5,
    returnMixed = 6,
    returnDouble = 7,
    returnContinued = 8,
    returnUnused = 9,
};

// Each tessellation factor has a number of its own here: quad edges 11 to 14 and insides 15 and
// 16, triangle edges 17 to 19 and inside 20, isolines 21 and 22. Signature tables number them
// differently, with one value for all edges of a domain, so the two must not be mixed from 11 on.
enum SystemValueName : std::uint32_t {
    systemValueUndefined = 0,
    systemValuePosition = 1,
    systemValueClipDistance = 2,
    systemValueCullDistance = 3,
    systemValueRenderTargetArrayIndex = 4,
    systemValueViewportArrayIndex = 5,
    systemValueVertexId = 6,
    systemValuePrimitiveId = 7,
    systemValueInstanceId = 8,
    systemValueIsFrontFace = 9,
    systemValueSampleIndex = 10,
    systemValueFinalQuadUeq0EdgeTessFactor = 11,
    systemValueFinalQuadVeq0EdgeTessFactor = 12,
    systemValueFinalQuadUeq1EdgeTessFactor = 13,
    systemValueFinalQuadVeq1EdgeTessFactor = 14,
    systemValueFinalQuadUInsideTessFactor = 15,
    systemValueFinalQuadVInsideTessFactor = 16,
    systemValueFinalTriUeq0EdgeTessFactor = 17,
    systemValueFinalTriVeq0EdgeTessFactor = 18,
    systemValueFinalTriWeq0EdgeTessFactor = 19,
    systemValueFinalTriInsideTessFactor = 20,
    systemValueFinalLineDetailTessFactor = 21,
    systemValueFinalLineDensityTessFactor = 22,
};

// The variant without perspective is no fixed step away: 2 and 3 become 4 and 5, but 6 becomes 7.
enum InterpolationMode : std::uint32_t {
    interpolationUndefined = 0,
    interpolationConstant = 1,
    interpolationLinear = 2,
    interpolationLinearCentroid = 3,
    interpolationLinearNoPerspective = 4,
    interpolationLinearNoPerspectiveCentroid = 5,
    interpolationLinearSample = 6,
    interpolationLinearNoPerspectiveSample = 7,
};

// A form with adjacency is its plain form plus 8: line list 2 gives 10, triangle strip 5 gives 13.
enum PrimitiveTopology : std::uint32_t {
    topologyUndefined = 0,
    topologyPointList = 1,
    topologyLineList = 2,
    topologyLineStrip = 3,
    topologyTriangleList = 4,
    topologyTriangleStrip = 5,
    topologyLineListAdj = 10,
    topologyLineStripAdj = 11,
    topologyTriangleListAdj = 12,
    topologyTriangleStripAdj = 13,
};

enum InputPrimitive : std::uint32_t {
    primitiveUndefined = 0,
    primitivePoint = 1,
    primitiveLine = 2,
    primitiveTriangle = 3,
    primitiveLineAdj = 6,
    primitiveTriangleAdj = 7,
    // A patch of 3 points is stored as 10 and one of 32 as 39; the count is the value less 7.
    primitiveControlPointPatch1 = 8,  // up to 32 control points: 8 + n - 1
};

// The domain decides which final tessellation factors apply: six for a quad, four for a triangle,
// two for an isoline.
enum TessellatorDomain : std::uint32_t {
    domainUndefined = 0,
    domainIsoline = 1,
    domainTri = 2,
    domainQuad = 3,
};

enum TessellatorPartitioning : std::uint32_t {
    partitioningUndefined = 0,
    partitioningInteger = 1,
    partitioningPow2 = 2,
    partitioningFractionalOdd = 3,
    partitioningFractionalEven = 4,
};

// The two triangle values differ only in winding order.
enum TessellatorOutputPrimitive : std::uint32_t {
    outputPrimitiveUndefined = 0,
    outputPrimitivePoint = 1,
    outputPrimitiveLine = 2,
    outputPrimitiveTriangleCw = 3,
    outputPrimitiveTriangleCcw = 4,
};

// Global flags, as bits of dcl_globalFlags' flags (GlobalFlagsControls).
enum GlobalFlag : std::uint32_t {
    // Single bits, joined with OR: refactoring allowed with early depth-stencil is 1 | 4 = 5.
    globalRefactoringAllowed = 1u << 0,
    globalEnableDoublePrecisionFloatOps = 1u << 1,
    globalForceEarlyDepthStencil = 1u << 2,
    globalEnableRawAndStructuredBuffers = 1u << 3,
    globalSkipOptimization = 1u << 4,
    globalEnableMinimumPrecision = 1u << 5,
    globalEnable11_1DoubleExtensions = 1u << 6,
    globalEnable11_1ShaderExtensions = 1u << 7,
    globalAllResourcesBound = 1u << 8,
};

// Flags of the sync instruction (SyncControls).
enum SyncFlag : std::uint32_t {
    // These combine as well: a thread barrier that also covers group shared memory is 1 | 2 = 3.
    syncThreadsInGroup = 1,
    syncThreadGroupSharedMemory = 2,
    syncUavMemoryGroup = 4,
    syncUavMemoryGlobal = 8,
};

}  // namespace tpfasm::format
