// The resource-definition chunk (RDEF) read into plain values: constant
// buffers with their variables and types, the binding table and the
// creator string. Strings are views into the container, which outlives
// the values.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "disassembler/reflection_bytes.h"

namespace tpfasm {

struct ReflectionMember;

struct ReflectionType {
    std::uint16_t typeClass = 0;  // format::TypeClass
    std::uint16_t baseType = 0;   // format::VariableType
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::uint16_t elements = 0;   // 0: not an array
    std::string_view name;        // stored by shader-model-5 chunks only
    std::vector<ReflectionMember> members;
};

struct ReflectionMember {
    std::string_view name;
    std::uint32_t offset = 0;  // relative to the enclosing struct
    ReflectionType type;
};

struct ReflectionVariable {
    std::string_view name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    const std::uint8_t* defaultValue = nullptr;  // size bytes when present
    ReflectionType type;
    // Shader model 5: the texture and sampler ranges of the variable.
    std::uint32_t startTexture = 0xFFFFFFFF, textureSize = 0, startSampler = 0xFFFFFFFF, samplerSize = 0;
};

struct ReflectionBuffer {
    std::string_view name;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::uint32_t kind = 0;  // format::CbufferKind
    std::vector<ReflectionVariable> variables;
};

struct ReflectionBinding {
    std::string_view name;
    std::uint32_t kind = 0;        // format::BindingKind
    std::uint32_t returnType = 0;  // format::ReturnType
    std::uint32_t dimension = 0;   // format::BindingDimension
    std::uint32_t samples = 0;
    std::uint32_t bindPoint = 0;
    std::uint32_t bindCount = 0;  // 0 in 5.1: the range is unbounded
    std::uint32_t flags = 0;
    std::uint32_t space = 0;      // 5.1: register space
    std::uint32_t rangeId = 0;    // 5.1: the ID the program names the range by
};

struct ResourceDefinitions {
    std::uint8_t minorVersion = 0;
    std::uint8_t majorVersion = 0;
    std::uint16_t programType = 0;  // format::RdefProgramType
    std::uint32_t flags = 0;
    bool ranged = false;  // shader model 5.1 or later: bindings carry space and range ID
    std::uint32_t interfaceSlots = 0;  // shader model 5: the last word of the sizes block
    std::string_view creator;
    std::vector<ReflectionBuffer> buffers;
    std::vector<ReflectionBinding> bindings;
};

// The creator string alone; false when it does not lie inside the chunk.
bool readCreator(const ChunkBytes& chunk, std::string_view& creator);

// Reads the whole chunk; false when any count, offset or string does not
// fit inside it (the result is then unspecified).
bool readResourceDefinitions(const ChunkBytes& chunk, ResourceDefinitions& out);

}  // namespace tpfasm
