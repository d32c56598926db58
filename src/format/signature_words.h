// The words of the listing's signature tables, read both ways: the
// header printer takes a row's word by its value, the header reader a
// row's value by its word.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/keywords.h"
#include "format/reflection_values.h"

namespace tpfasm::format {

// The SysValue column.
inline constexpr Keyword signatureSystemValueWords[] = {
    {"NONE", signatureUndefined},
    {"POS", signaturePosition},
    {"CLIPDST", signatureClipDistance},
    {"CULLDST", signatureCullDistance},
    {"RTINDEX", signatureRenderTargetArrayIndex},
    {"VPINDEX", signatureViewportArrayIndex},
    {"VERTID", signatureVertexId},
    {"PRIMID", signaturePrimitiveId},
    {"INSTID", signatureInstanceId},
    {"FFACE", signatureIsFrontFace},
    {"SAMPLE", signatureSampleIndex},
    {"QUADEDGE", signatureQuadEdgeTessFactor},
    {"QUADINT", signatureQuadInsideTessFactor},
    {"TRIEDGE", signatureTriEdgeTessFactor},
    {"TRIINT", signatureTriInsideTessFactor},
    {"LINEDET", signatureLineDetailTessFactor},
    {"LINEDEN", signatureLineDensityTessFactor},
    {"TARGET", signatureTarget},
    {"DEPTH", signatureDepth},
    {"COVERAGE", signatureCoverage},
    {"DEPTHGE", signatureDepthGreaterEqual},
    {"DEPTHLE", signatureDepthLessEqual},
    {"STENCILREF", signatureStencilRef},
    {"INNERCOV", signatureInnerCoverage},
};

// The Format column: the component type, or the minimum precision when
// the element has one (then the component type is the row's too).
struct SignatureFormatWord {
    std::string_view text;
    std::uint32_t componentType;
    std::uint32_t minPrecision;
};

inline constexpr SignatureFormatWord signatureFormatWords[] = {
    {"unknown", componentUnknown, minPrecisionDefault}, {"uint", componentUint32, minPrecisionDefault},
    {"int", componentSint32, minPrecisionDefault},      {"float", componentFloat32, minPrecisionDefault},
    {"min16f", componentFloat32, minPrecisionFloat16},  {"min2_8f", componentFloat32, minPrecisionFloat2_8},
    {"min16i", componentSint32, minPrecisionSint16},    {"min16u", componentUint32, minPrecisionUint16},
    {"any16", componentUnknown, minPrecisionAny16},     {"any10", componentUnknown, minPrecisionAny10},
};

constexpr std::string_view signatureFormatText(std::uint32_t componentType, std::uint32_t minPrecision) {
    for (const SignatureFormatWord& row : signatureFormatWords) {
        if (minPrecision != minPrecisionDefault ? row.minPrecision == minPrecision
                                                : row.minPrecision == minPrecisionDefault &&
                                                      row.componentType == componentType)
            return row.text;
    }
    return "unknown";
}

constexpr const SignatureFormatWord* findSignatureFormat(std::string_view text) {
    for (const SignatureFormatWord& row : signatureFormatWords) {
        if (row.text == text) return &row;
    }
    return nullptr;
}

// Pixel-shader outputs store no system value: the listing names it by the
// semantic (in any case), and the ones without a register print their
// output register in the Register column.
struct PixelOutputWord {
    std::string_view semantic;
    std::uint32_t systemValue;
    std::string_view registerName;
};

inline constexpr PixelOutputWord pixelOutputWords[] = {
    {"SV_TARGET", signatureTarget, ""},
    {"SV_DEPTH", signatureDepth, "oDepth"},
    {"SV_DEPTHGREATEREQUAL", signatureDepthGreaterEqual, "oDepthGE"},
    {"SV_DEPTHLESSEQUAL", signatureDepthLessEqual, "oDepthLE"},
    {"SV_COVERAGE", signatureCoverage, "oMask"},
    {"SV_STENCILREF", signatureStencilRef, "oStencilRef"},
};

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        char x = a[k], y = b[k];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

constexpr const PixelOutputWord* pixelOutputOf(std::string_view semantic) {
    for (const PixelOutputWord& p : pixelOutputWords) {
        if (equalsIgnoringCase(semantic, p.semantic)) return &p;
    }
    return nullptr;
}

// An element without a register (a depth or coverage output) shows N/A in
// the Mask column and YES or NO in the Used column.
inline constexpr std::string_view signatureNoMaskWord = "N/A";
inline constexpr std::string_view signatureUsedWord = "YES";
inline constexpr std::string_view signatureUnusedWord = "NO";

}  // namespace tpfasm::format
