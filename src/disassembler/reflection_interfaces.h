// The class-linkage chunk (IFCE): class types, class instances and the
// interface slots with their (type id, table id) pairs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "disassembler/reflection_bytes.h"

namespace tpfasm {

struct ClassType {
    std::string_view name;
    std::uint16_t constantBufferStride = 0;
    std::uint16_t texture = 0;
    std::uint16_t sampler = 0;
};

struct ClassInstance {
    std::string_view name;
    std::uint16_t type = 0;
    std::uint16_t constantBuffer = 0;
    std::uint16_t constantBufferOffset = 0;
    std::uint16_t texture = 0;  // 0xFFFF: none
    std::uint16_t sampler = 0;  // 0xFFFF: none
};

struct InterfaceSlotRecord {
    std::uint32_t slotCount = 0;
    std::vector<std::uint16_t> typeIds;
    std::vector<std::uint32_t> tableIds;
};

struct ClassLinkage {
    std::uint32_t slotTotal = 0;
    std::vector<ClassType> types;
    std::vector<ClassInstance> instances;
    std::vector<InterfaceSlotRecord> slots;
};

// False when any table or name does not fit inside the chunk.
bool readClassLinkage(const ChunkBytes& chunk, ClassLinkage& out);

}  // namespace tpfasm
