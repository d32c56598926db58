// The resource-definition chunk (RDEF) as the compiler writes it: the
// header (and from shader model 5 the sizes block that names its entry
// sizes), the bindings and their names, the constant buffers, then each
// buffer's variables followed by their names, types and default values,
// the creator string last. Names are stored once; types that are the same
// are stored once, except arrays, each of which the compiler keeps apart,
// and the members of a struct, which share only among themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tpfasm::format {

struct RdefMember;

struct RdefType {
    std::uint16_t typeClass = 0;  // TypeClass
    std::uint16_t baseType = 0;   // VariableType
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::uint16_t elements = 0;
    std::string name;  // stored from shader model 5 on; empty: none
    std::vector<RdefMember> members;
    bool operator==(const RdefType&) const;
};

struct RdefMember {
    std::string name;
    std::uint32_t offset = 0;  // from the start of the struct
    RdefType type;
    bool operator==(const RdefMember&) const = default;
};

struct RdefVariable {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    RdefType type;
    bool hasDefault = false;
    std::vector<std::uint8_t> defaultValue;
    // Shader model 5: the texture and sampler ranges of the variable.
    std::uint32_t startTexture = 0xFFFFFFFF, textureSize = 0, startSampler = 0xFFFFFFFF, samplerSize = 0;
};

struct RdefBuffer {
    std::string name;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::uint32_t kind = 0;  // CbufferKind
    std::vector<RdefVariable> variables;
};

struct RdefBinding {
    std::string name;
    std::uint32_t kind = 0;  // BindingKind
    std::uint32_t returnType = 0;
    std::uint32_t dimension = 0;
    std::uint32_t samples = 0;
    std::uint32_t bindPoint = 0;
    std::uint32_t bindCount = 0;
    std::uint32_t flags = 0;
    std::uint32_t space = 0, rangeId = 0;  // shader model 5.1
};

struct RdefValues {
    std::uint8_t major = 0, minor = 0;
    std::uint16_t programType = 0;  // RdefProgramType
    std::uint32_t flags = 0;
    std::string creator;
    std::vector<RdefBuffer> buffers;
    std::vector<RdefBinding> bindings;
    std::uint32_t interfaceSlots = 0;
};

// Entry sizes, which the model-5 sizes block repeats.
constexpr std::uint32_t rdefHeaderSize4 = 28;
constexpr std::uint32_t rdefHeaderSize5 = 60;
constexpr std::uint32_t rdefBufferSize = 24;
constexpr std::uint32_t rdefBindingSize = 32;
constexpr std::uint32_t rdefBindingSize51 = 40;
constexpr std::uint32_t rdefVariableSize4 = 24;
constexpr std::uint32_t rdefVariableSize5 = 40;
constexpr std::uint32_t rdefTypeSize4 = 16;
constexpr std::uint32_t rdefTypeSize5 = 36;
constexpr std::uint32_t rdefMemberSize = 12;
// The magic word of the sizes block: "RD11", and for shader model 5.1 on
// 0x25441313.
constexpr std::uint32_t rdefSizesMagic5 = 0x31314452;
constexpr std::uint32_t rdefSizesMagic51 = 0x25441313;

std::vector<std::uint8_t> writeRdefChunk(const RdefValues& values);

}  // namespace tpfasm::format
