// The words the listing uses for the numbers that declarations and
// resource suffixes store. Each lookup returns a fixed string; numbers the
// format does not define give a placeholder rather than nothing, so that a
// line never silently loses a field.
#pragma once

#include <cstdint>

namespace tpfasm::disasm {

// "texture2d" ... as in dcl_resource_texture2d and _indexable(texture2d).
const char* resourceDimensionName(std::uint32_t dimension);
// "float", "uint", "mixed" ... one component of a return-type list.
const char* returnTypeName(std::uint32_t returnType);
// "position", "finalQuadUeq0EdgeTessFactor" ... of dcl_*_siv / _sgv.
const char* systemValueName(std::uint32_t name);
// "linear noperspective centroid" ... of dcl_input_ps.
const char* interpolationName(std::uint32_t mode);
const char* outputTopologyName(std::uint32_t topology);
const char* inputPrimitiveName(std::uint32_t primitive);  // patches: see appendInputPrimitive
const char* tessellatorDomainName(std::uint32_t domain);
const char* tessellatorPartitioningName(std::uint32_t partitioning);
const char* tessellatorOutputPrimitiveName(std::uint32_t primitive);
const char* samplerModeName(std::uint32_t mode);

// Global flags in the order the listing joins them, as opcode-token bits.
struct FlagName {
    std::uint32_t bit;
    const char* name;
};
extern const FlagName globalFlagNames[8];

}  // namespace tpfasm::disasm
