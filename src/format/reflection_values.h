// Numbers stored by the container's reflection chunks: resource
// definitions (RDEF), signatures (ISGN/OSGN/PCSG and their variants),
// feature flags (SFI0) and the level-9 part (Aon9). These are the values
// the chunks hold, which differ from the program's own token numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/fields.h"
#include "format/opcodes.h"  // ProgramType of the version token
#include "format/operand_types.h"

namespace tpfasm::format {

// Program type of the RDEF header (the high half of its version word).
enum RdefProgramType : std::uint32_t {
    rdefPixelShader = 0xFFFF,
    rdefVertexShader = 0xFFFE,
    rdefGeometryShader = 0x4753,
    rdefHullShader = 0x4853,
    rdefDomainShader = 0x4453,
    rdefComputeShader = 0x4353,
};

// Binding kinds of the RDEF binding table.
enum BindingKind : std::uint32_t {
    bindCbuffer = 0,
    bindTbuffer = 1,
    bindTexture = 2,
    bindSampler = 3,
    bindUavTyped = 4,
    bindStructured = 5,
    bindUavStructured = 6,
    bindByteAddress = 7,
    bindUavByteAddress = 8,
    bindUavAppendStructured = 9,
    bindUavConsumeStructured = 10,
    bindUavStructuredWithCounter = 11,
};

// Resource view dimensions of the RDEF binding table.
enum BindingDimension : std::uint32_t {
    viewUnknown = 0,
    viewBuffer = 1,
    viewTexture1D = 2,
    viewTexture1DArray = 3,
    viewTexture2D = 4,
    viewTexture2DArray = 5,
    viewTexture2DMS = 6,
    viewTexture2DMSArray = 7,
    viewTexture3D = 8,
    viewTextureCube = 9,
    viewTextureCubeArray = 10,
    viewBufferEx = 11,
};

// The register type a binding of `kind` occupies: constant buffers,
// samplers, UAVs; every other kind is a resource (t).
constexpr std::uint32_t bindingRegisterType(std::uint32_t kind) {
    switch (kind) {
        case bindCbuffer: return operandConstantBuffer;
        case bindSampler: return operandSampler;
        case bindUavTyped:
        case bindUavStructured:
        case bindUavByteAddress:
        case bindUavAppendStructured:
        case bindUavConsumeStructured:
        case bindUavStructuredWithCounter: return operandUnorderedAccessView;
        default: return operandResource;
    }
}

// Binding flags.
constexpr std::uint32_t bindFlagRegisterGiven = 0x1;  // the source named the register
constexpr std::uint32_t bindFlagComparisonSampler = 0x2;
constexpr unsigned bindFlagComponentsShift = 2;  // two bits: components - 1

// Constant-buffer kinds.
enum CbufferKind : std::uint32_t {
    cbufferConstants = 0,
    cbufferTexture = 1,
    cbufferInterfacePointers = 2,
    cbufferResourceBindInfo = 3,
};

// Variable flags.
constexpr std::uint32_t variableFlagUsed = 0x2;

// Type classes.
enum TypeClass : std::uint16_t {
    classScalar = 0,
    classVector = 1,
    classMatrixRows = 2,
    classMatrixColumns = 3,
    classObject = 4,
    classStruct = 5,
    classInterfaceClass = 6,
    classInterfacePointer = 7,
};

// Base types of variables (the subset that constant buffers hold).
enum VariableType : std::uint16_t {
    typeVoid = 0,
    typeBool = 1,
    typeInt = 2,
    typeFloat = 3,
    typeString = 4,
    typeUint = 19,
    typeUint8 = 20,
    typeInterfacePointer = 33,
    typeDouble = 39,
    typeMin8Float = 56,
    typeMin10Float = 57,
    typeMin16Float = 58,
    typeMin12Int = 59,
    typeMin16Int = 60,
    typeMin16Uint = 61,
};

// System-value numbers of signature elements.
enum SignatureSystemValue : std::uint32_t {
    signatureUndefined = 0,
    signaturePosition = 1,
    signatureClipDistance = 2,
    signatureCullDistance = 3,
    signatureRenderTargetArrayIndex = 4,
    signatureViewportArrayIndex = 5,
    signatureVertexId = 6,
    signaturePrimitiveId = 7,
    signatureInstanceId = 8,
    signatureIsFrontFace = 9,
    signatureSampleIndex = 10,
    signatureQuadEdgeTessFactor = 11,
    signatureQuadInsideTessFactor = 12,
    signatureTriEdgeTessFactor = 13,
    signatureTriInsideTessFactor = 14,
    signatureLineDetailTessFactor = 15,
    signatureLineDensityTessFactor = 16,
    signatureTarget = 64,
    signatureDepth = 65,
    signatureCoverage = 66,
    signatureDepthGreaterEqual = 67,
    signatureDepthLessEqual = 68,
    signatureStencilRef = 69,
    signatureInnerCoverage = 70,
};

// Component types of signature elements.
enum SignatureComponentType : std::uint32_t {
    componentUnknown = 0,
    componentUint32 = 1,
    componentSint32 = 2,
    componentFloat32 = 3,
};

// Minimum precision of signature elements (ISG1/OSG1/PSG1).
enum SignatureMinPrecision : std::uint32_t {
    minPrecisionDefault = 0,
    minPrecisionFloat16 = 1,
    minPrecisionFloat2_8 = 2,
    minPrecisionReserved = 3,
    minPrecisionSint16 = 4,
    minPrecisionUint16 = 5,
    minPrecisionAny16 = 0xF0,
    minPrecisionAny10 = 0xF1,
};

// Signature element sizes in bytes per chunk variant.
constexpr std::uint32_t signatureElementSize = 24;        // ISGN, OSGN, PCSG
constexpr std::uint32_t signatureElementSizeStream = 28;  // OSG5: stream first
constexpr std::uint32_t signatureElementSizeFull = 32;    // ISG1, OSG1, PSG1

// The register of elements that have none (depth and coverage outputs).
constexpr std::uint32_t signatureNoRegister = 0xFFFFFFFF;

// Feature bits of the SFI0 chunk.
enum ShaderFeature : std::uint64_t {
    featureDoubles = 0x1,
    featureComputeShadersPlusRawAndStructuredBuffers = 0x2,
    featureUavsAtEveryStage = 0x4,
    feature64Uavs = 0x8,
    featureMinimumPrecision = 0x10,
    feature11_1DoubleExtensions = 0x20,
    feature11_1ShaderExtensions = 0x40,
    featureLevel9ComparisonFiltering = 0x80,
    featureTiledResources = 0x100,
    featureStencilRef = 0x200,
    featureInnerCoverage = 0x400,
    featureTypedUavLoadAdditionalFormats = 0x800,
    featureRasterizerOrderedViews = 0x1000,
    featureViewportAndRtArrayIndexFromAnyShader = 0x2000,
};

// The words of the listing's "Note: shader requires additional
// functionality:" lines, in the order they are listed, read both ways. The
// early depth-stencil requirement stands for the program's global flag
// (no bit of SFI0 holds it); raw and structured buffers on shader model 4
// print nothing.
constexpr std::uint64_t featureEarlyDepthStencil = std::uint64_t(1) << 63;

struct FeatureWord {
    std::uint64_t bit;
    std::string_view text;
};

inline constexpr FeatureWord featureWords[] = {
    {featureDoubles, "Double-precision floating point"},
    {featureEarlyDepthStencil, "Early depth-stencil"},
    {featureUavsAtEveryStage, "UAVs at every shader stage"},
    {feature64Uavs, "64 UAV slots"},
    {featureMinimumPrecision, "Minimum-precision data types"},
    {feature11_1DoubleExtensions, "Double-precision extensions for 11.1"},
    {feature11_1ShaderExtensions, "Shader extensions for 11.1"},
    {featureLevel9ComparisonFiltering, "Comparison filtering for feature level 9"},
    {featureTiledResources, "Tiled resources"},
    {featureStencilRef, "PS Output Stencil Ref"},
    {featureInnerCoverage, "PS Inner Coverage"},
    {featureTypedUavLoadAdditionalFormats, "Typed UAV Load Additional Formats"},
    {featureRasterizerOrderedViews, "Raster Ordered UAVs"},
    {featureViewportAndRtArrayIndexFromAnyShader,
     "SV_RenderTargetArrayIndex or SV_ViewportArrayIndex from any shader feeding rasterizer"},
};

// Level-9 tags that carry a second bytecode with the same layout as Aon9.
constexpr std::uint32_t tagXnas = fourcc('X', 'N', 'A', 'S');
constexpr std::uint32_t tagXnap = fourcc('X', 'N', 'A', 'P');

// Data conversions of the level-9 constant mappings, one byte per component.
enum Level9Conversion : std::uint8_t {
    conversionFloat = 0,
    conversionBool = 1,
    conversionInt = 2,
    conversionUint = 3,
};

}  // namespace tpfasm::format
