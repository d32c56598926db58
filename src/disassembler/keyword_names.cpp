/*
 * Turns numeric codes from the tokenized program into the words a listing prints. Each name
 * function holds a static table whose position is the code, and reads it through one
 * bounds-checked helper, so a code without a word yields "unknown" rather than a null pointer. The
 * returned pointers refer to string literals, which last as long as the program and must not be
 * freed. The global flags at the end are value and word pairs instead of an indexed table.
 */
#include "disassembler/keyword_names.h"

#include "format/declaration_values.h"

namespace tpfasm::disasm {

namespace {

using namespace tpfasm::format;

// N is deduced from the array, so the bound follows the table when a row is added. Both a value
// past the end and a nullptr gap give "unknown". Because position is meaning, a row inserted in
// the middle would rename every code after it.
template <std::size_t N>
const char* pick(const char* const (&names)[N], std::uint32_t value) {
    return value < N && names[value] ? names[value] : "unknown";
}

}  // namespace

// Code 0 and any code from 13 up both read "unknown", so the result does not tell an explicit
// unknown from an out-of-range one.
const char* resourceDimensionName(std::uint32_t dimension) {
    static const char* const names[] = {
        "unknown",          // dimensionUnknown
        "buffer",           // dimensionBuffer
        "texture1d",        // dimensionTexture1D
        "texture2d",        // dimensionTexture2D
        "texture2dms",      // dimensionTexture2DMS
        "texture3d",        // dimensionTexture3D
        "texturecube",      // dimensionTextureCube
        "texture1darray",   // dimensionTexture1DArray
        "texture2darray",   // dimensionTexture2DArray
        "texture2dmsarray", // dimensionTexture2DMSArray
        "texturecubearray", // dimensionTextureCubeArray
        "raw_buffer",       // dimensionRawBuffer
        "structured_buffer",// dimensionStructuredBuffer
    };
    return pick(names, dimension);
}

// Expects one return type, not the packed word of four that Instruction::returnType holds: 5 gives
// "float", while 0x5555 passed whole is past the table and gives "unknown". Code 0 prints with
// angle brackets, an out-of-range code without them.
const char* returnTypeName(std::uint32_t returnType) {
    static const char* const names[] = {
        "<unknown>", "unorm", "snorm", "sint", "uint", "float", "mixed", "double", "<continued>", "<unused>",
    };
    static_assert(returnUnused == 9 && returnFloat == 5);
    return pick(names, returnType);
}

const char* systemValueName(std::uint32_t name) {
    static const char* const names[] = {
        "undefined",                      // systemValueUndefined
        "position",                       // systemValuePosition
        "clip_distance",                  // systemValueClipDistance
        "cull_distance",                  // systemValueCullDistance
        "rendertarget_array_index",       // systemValueRenderTargetArrayIndex
        "viewport_array_index",           // systemValueViewportArrayIndex
        "vertex_id",                      // systemValueVertexId
        "primitive_id",                   // systemValuePrimitiveId
        "instance_id",                    // systemValueInstanceId
        "is_front_face",                  // systemValueIsFrontFace
        "sampleIndex",                    // systemValueSampleIndex
        "finalQuadUeq0EdgeTessFactor",    // systemValueFinalQuadUeq0EdgeTessFactor
        "finalQuadVeq0EdgeTessFactor",
        "finalQuadUeq1EdgeTessFactor",
        "finalQuadVeq1EdgeTessFactor",
        "finalQuadUInsideTessFactor",
        "finalQuadVInsideTessFactor",
        "finalTriUeq0EdgeTessFactor",
        "finalTriVeq0EdgeTessFactor",
        "finalTriWeq0EdgeTessFactor",
        "finalTriInsideTessFactor",
        "finalLineDetailTessFactor",
        "finalLineDensityTessFactor",     // systemValueFinalLineDensityTessFactor
    };
    // Ties the last of the 23 rows to its constant. It checks the constant's value, not the
    // table's length, so a dropped row would still compile and shift the names after it.
    static_assert(systemValueFinalLineDensityTessFactor == 22);
    return pick(names, name);
}

const char* interpolationName(std::uint32_t mode) {
    static const char* const names[] = {
        "undefined",                      // interpolationUndefined
        "constant",                       // interpolationConstant
        "linear",                         // interpolationLinear
        "linear centroid",                // interpolationLinearCentroid
        "linear noperspective",           // interpolationLinearNoPerspective
        "linear noperspective centroid",  // interpolationLinearNoPerspectiveCentroid
        "linear sample",                  // interpolationLinearSample
        "linear noperspective sample",    // interpolationLinearNoPerspectiveSample
    };
    return pick(names, mode);
}

// Codes 6 to 9 have no word and are held by nullptr so that the adjacency forms land on 10 to 13.
// Thus 5 gives "trianglestrip", 7 gives "unknown" and 10 gives "linelistadj".
const char* outputTopologyName(std::uint32_t topology) {
    static const char* const names[] = {
        "undefined", "pointlist", "linelist", "linestrip", "trianglelist", "trianglestrip",
        nullptr, nullptr, nullptr, nullptr,
        "linelistadj", "linestripadj", "trianglelistadj", "trianglestripadj",
    };
    static_assert(topologyTriangleStripAdj == 13);
    return pick(names, topology);
}

// The gaps at 4 and 5 keep "lineadj" at 6 and "triangleadj" at 7; 8 and above give "unknown".
const char* inputPrimitiveName(std::uint32_t primitive) {
    static const char* const names[] = {
        "undefined", "point", "line", "triangle", nullptr, nullptr, "lineadj", "triangleadj",
    };
    static_assert(primitiveTriangleAdj == 7);
    return pick(names, primitive);
}

// The words carry their "domain_" prefix, so a caller prints them as they are. Code 0 gives
// "domain_undefined", but 4 gives plain "unknown".
const char* tessellatorDomainName(std::uint32_t domain) {
    static const char* const names[] = {"domain_undefined", "domain_isoline", "domain_tri", "domain_quad"};
    return pick(names, domain);
}

const char* tessellatorPartitioningName(std::uint32_t partitioning) {
    static const char* const names[] = {
        "partitioning_undefined", "partitioning_integer", "partitioning_pow2",
        "partitioning_fractional_odd", "partitioning_fractional_even",
    };
    return pick(names, partitioning);
}

const char* tessellatorOutputPrimitiveName(std::uint32_t primitive) {
    static const char* const names[] = {
        "output_undefined", "output_point", "output_line", "output_triangle_cw", "output_triangle_ccw",
    };
    return pick(names, primitive);
}

const char* samplerModeName(std::uint32_t mode) {
    static const char* const names[] = {"mode_default", "mode_comparison", "mode_mono"};
    return pick(names, mode);
}

// Flags can be set together in one word, so they cannot index a table; each row pairs a flag with
// its word. The size is fixed at 8: a ninth row needs a new bound, and a removed one would leave a
// zeroed entry at the end.
const FlagName globalFlagNames[8] = {
    {globalRefactoringAllowed, "refactoringAllowed"},
    {globalEnableDoublePrecisionFloatOps, "enableDoublePrecisionFloatOps"},
    {globalForceEarlyDepthStencil, "forceEarlyDepthStencil"},
    {globalEnableRawAndStructuredBuffers, "enableRawAndStructuredBuffers"},
    {globalSkipOptimization, "skipOptimization"},
    {globalEnableMinimumPrecision, "enableMinimumPrecision"},
    {globalEnable11_1DoubleExtensions, "enable11_1DoubleExtensions"},
    {globalEnable11_1ShaderExtensions, "enable11_1ShaderExtensions"},
};

}  // namespace tpfasm::disasm
