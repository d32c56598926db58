// The words of the listing's resource-binding and buffer-definition
// tables, read both ways: the header printer takes a row's word by its
// value, the header reader a row's value by its word.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/declaration_values.h"
#include "format/keywords.h"
#include "format/reflection_values.h"

namespace tpfasm::format {

// The Format column of textures and typed UAVs: the return type, then the
// component count when above one ("float4").
inline constexpr Keyword bindingReturnTypeWords[] = {
    {"unorm", returnUnorm}, {"snorm", returnSnorm},   {"sint", returnSint},     {"uint", returnUint},
    {"float", returnFloat}, {"mixed", returnMixed},   {"double", returnDouble}, {"continued", returnContinued},
};

// The Dim column of textures and typed UAVs.
inline constexpr Keyword bindingViewWords[] = {
    {"buf", viewBuffer},
    {"1d", viewTexture1D},
    {"1darray", viewTexture1DArray},
    {"2d", viewTexture2D},
    {"2darray", viewTexture2DArray},
    {"2dMS", viewTexture2DMS},
    {"2darrayMS", viewTexture2DMSArray},
    {"3d", viewTexture3D},
    {"cube", viewTextureCube},
    {"cubearray", viewTextureCubeArray},
    {"buf", viewBufferEx, printedOnly},
};

// The Dim column of structured and raw buffers, which names their access.
inline constexpr Keyword bindingAccessWords[] = {
    {"r/o", bindStructured},
    {"r/o", bindByteAddress},
    {"r/w", bindUavStructured},
    {"r/w", bindUavByteAddress},
    {"append", bindUavAppendStructured},
    {"consume", bindUavConsumeStructured},
    {"r/w+cnt", bindUavStructuredWithCounter},
};

// The Type column of a binding with, where they tell kinds apart, its
// Format and Dim ("" for any): the reader takes the first row that fits a
// row's words, the printer a kind's first row. The Format of structured and
// raw buffers names their kind; that of the other rows is their return type
// (textures, typed UAVs) or NA.
struct BindingKindWords {
    std::string_view type;
    std::string_view format;
    std::string_view dimension;
    std::uint32_t kind;
    bool comparison = false;     // a comparison sampler
    bool formatTells = true;     // the reader needs the Format to be `format`
};

inline constexpr BindingKindWords bindingKindWords[] = {
    {"cbuffer", "", "", bindCbuffer},
    {"tbuffer", "", "", bindTbuffer},
    {"sampler", "", "", bindSampler},
    {"sampler_c", "", "", bindSampler, true},
    {"texture", "struct", "", bindStructured},
    {"texture", "byte", "", bindByteAddress},
    {"texture", "", "", bindTexture},
    {"UAV", "struct", "r/w", bindUavStructured},
    {"UAV", "byte", "", bindUavByteAddress},
    {"UAV", "struct", "append", bindUavAppendStructured, false, false},
    {"UAV", "struct", "consume", bindUavConsumeStructured, false, false},
    {"UAV", "struct", "r/w+cnt", bindUavStructuredWithCounter, false, false},
    {"UAV", "", "", bindUavTyped},
};

// A kind's row; a sampler's by whether it compares. Null for a kind the
// table does not name.
constexpr const BindingKindWords* bindingKindRow(std::uint32_t kind, bool comparison = false) {
    for (const BindingKindWords& row : bindingKindWords) {
        if (row.kind == kind && (kind != bindSampler || row.comparison == comparison)) return &row;
    }
    return nullptr;
}

// The Count column of a range without an end.
inline constexpr std::string_view bindCountUnbounded = "unbounded";

// Base types of buffer variables, by the names the listing builds type
// names from ("float" + "4").
inline constexpr Keyword variableBaseTypeWords[] = {
    {"void", typeVoid},
    {"bool", typeBool},
    {"int", typeInt},
    {"float", typeFloat},
    {"string", typeString},
    {"uint", typeUint},
    {"uint8", typeUint8},
    {"double", typeDouble},
    {"min8float", typeMin8Float},
    {"min10float", typeMin10Float},
    {"min16float", typeMin16Float},
    {"min12int", typeMin12Int},
    {"min16int", typeMin16Int},
    {"min16uint", typeMin16Uint},
};

// The buffer kinds' titles in the buffer definitions.
inline constexpr Keyword bufferTitleWords[] = {
    {"// cbuffer ", cbufferConstants},
    {"// tbuffer ", cbufferTexture},
    {"// interfaces ", cbufferInterfacePointers},
    {"// Resource bind info for ", cbufferResourceBindInfo},
};

// What the listing does not print, as the compiler stores it for most
// shaders (the corpora's pairs are the measure).
//
// The compile flags: 0x100, and 0x500 from shader model 5.1 on.
constexpr std::uint32_t rdefDefaultCompileFlags(std::uint32_t major, std::uint32_t minor) {
    return major > 5 || (major == 5 && minor >= 1) ? 0x500 : 0x100;
}

// A program compiled without optimization says so in its global flags
// (skipOptimization); its compile flags hold this bit too.
constexpr std::uint32_t rdefCompileFlagSkipOptimization = 0x4;

// The binding's "register given in the source" bit (0x1). Up to model 5.0
// most bindings have it, but typed and raw views, and the buffers the
// compiler makes itself ("$Globals", "$Params"); from model 5.1 on only
// constant buffers do.
constexpr bool rdefRegisterGiven(std::uint32_t kind, std::uint32_t dimension, std::string_view name, bool ranged) {
    if (kind == bindCbuffer) return !name.starts_with('$');
    if (ranged) return false;
    const bool rawOrTyped = kind == bindUavTyped || kind == bindByteAddress || kind == bindUavByteAddress ||
                            (kind == bindTexture && dimension == viewBuffer);
    return !rawOrTyped;
}

}  // namespace tpfasm::format
