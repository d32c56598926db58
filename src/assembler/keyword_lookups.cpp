#include "assembler/keyword_lookups.h"

#include "assembler/keyword_table.h"
#include "format/declaration_values.h"
#include "format/opcodes.h"

namespace tpfasm {

namespace {

using namespace format;

// The return-type groups of resource declarations and of "_indexable"
// instructions; the mixed type is known only to the instructions.
struct ReturnTypeGroup {
    std::string_view text;
    ReturnType x, y, z, w;
    bool declarations = true;
};

constexpr ReturnTypeGroup returnTypeGroups[] = {
    {"(float,float,float,float)", returnFloat, returnFloat, returnFloat, returnFloat},
    {"(uint,uint,uint,uint)", returnUint, returnUint, returnUint, returnUint},
    {"(sint,sint,sint,sint)", returnSint, returnSint, returnSint, returnSint},
    {"(mixed,mixed,mixed,mixed)", returnMixed, returnMixed, returnMixed, returnMixed, false},
    {"(unorm,unorm,unorm,unorm)", returnUnorm, returnUnorm, returnUnorm, returnUnorm},
    {"(snorm,snorm,snorm,snorm)", returnSnorm, returnSnorm, returnSnorm, returnSnorm},
    {"(double,<continued>,<unused>,<unused>)", returnDouble, returnContinued, returnUnused, returnUnused},
    {"(double,<continued>,double,<continued>)", returnDouble, returnContinued, returnDouble, returnContinued},
};

const ReturnTypeGroup* findReturnTypeGroup(std::string_view text) {
    for (const ReturnTypeGroup& group : returnTypeGroups) {
        if (group.text == text) return &group;
    }
    return nullptr;
}

// Four 4-bit fields from bit `first` on, x lowest.
std::uint32_t packReturnTypes(const ReturnTypeGroup& g, unsigned first) {
    return (std::uint32_t(g.x) << first) | (std::uint32_t(g.y) << (first + 4)) |
           (std::uint32_t(g.z) << (first + 8)) | (std::uint32_t(g.w) << (first + 12));
}

constexpr KeywordValue systemValueNames[] = {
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

// Tried in this order at every step, each compared over its own length.
constexpr KeywordValue syncSuffixes[] = {
    {"_t", syncThreadsInGroup},
    {"_g", syncThreadGroupSharedMemory},
    {"_sat_ugroup", syncUavMemoryGroup},
    {"_uglobal", syncUavMemoryGlobal},
    {"_sat_uglobal", syncUavMemoryGroup | syncUavMemoryGlobal},
};

}  // namespace

void lookupReturnType(std::string_view text, TokenList& tokens) {
    const ReturnTypeGroup* group = findReturnTypeGroup(text);
    if (group != nullptr && group->declarations) tokens.push_back(packReturnTypes(*group, 0));
}

std::optional<std::uint32_t> resourceReturnTypeToken(std::string_view group) {
    const ReturnTypeGroup* found = findReturnTypeGroup(group);
    if (found == nullptr) return std::nullopt;
    return packReturnTypes(*found, 6) | format::extendedOpcodeResourceReturnType;
}

void lookupSystemValue(std::string_view name, TokenList& tokens) {
    if (const auto value = findKeyword(systemValueNames, name)) tokens.push_back(*value);
}

int lookupInterpolation(std::string_view piece1, std::string_view piece2, std::string_view piece3,
                        int fallback) {
    if (piece1 == "constant") return interpolationConstant;
    if (piece1 != "linear") return fallback;
    if (piece2 == "noperspective") {
        if (piece3 == "sample") return interpolationLinearNoPerspectiveSample;
        if (piece3 == "centroid") return interpolationLinearNoPerspectiveCentroid;
        return interpolationLinearNoPerspective;
    }
    if (piece2 == "centroid") return interpolationLinearCentroid;
    if (piece2 == "sample") return interpolationLinearSample;
    return interpolationLinear;
}

int lookupInterpolation(const LinePieces& pieces, int fallback) {
    // A piece the line does not have matches no keyword.
    auto piece = [&](std::size_t i) { return i < pieces.size() ? std::string_view(pieces[i]) : std::string_view(); };
    return lookupInterpolation(piece(1), piece(2), piece(3), fallback);
}

int lookupSyncFlags(std::string_view name) {
    int flags = 0;
    std::size_t position = 4;
    while (position <= name.size()) {
        const std::string_view rest = name.substr(position);
        const KeywordValue* match = nullptr;
        for (const KeywordValue& suffix : syncSuffixes) {
            if (rest.starts_with(suffix.text)) {
                match = &suffix;
                break;
            }
        }
        if (match == nullptr) break;
        flags |= int(match->value);
        position += match->text.size();
    }
    return flags;
}

}  // namespace tpfasm
