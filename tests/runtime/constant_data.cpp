/*
 * Fills constant buffers with repeatable patterns and decides which words must be integers.
 * constantBufferWordsFor first writes float patterns through the whole buffer, then, if the
 * container's reflection reads, overwrites the variables whose type holds an integer or bool at
 * whatever depth. constantTypesKnown makes the same two reads, so it tells beforehand whether that
 * second pass can happen.
 */
#include "constant_data.h"

#include <cstring>

#include "disassembler/reflection_chunks.h"
#include "disassembler/reflection_rdef.h"
#include "format/fields.h"
#include "format/reflection_values.h"

namespace tpfasm::runtime {

namespace {

using namespace format;

bool integerType(std::uint16_t base) {
    return base == typeBool || base == typeInt || base == typeUint || base == typeUint8 || base == typeMin12Int ||
           base == typeMin16Int || base == typeMin16Uint;
}

bool holdsIntegers(const ReflectionType& type) {
    if (integerType(type.baseType)) return true;
    for (const ReflectionMember& m : type.members) {
        if (holdsIntegers(m.type)) return true;
    }
    return false;
}

}  // namespace

// The remainder is 0 to 15, so the value is a multiple of 1/16 and never zero: i = 1, c = 2 gives
// 17 % 16 = 1, hence 0.125.
float patternFloat(std::uint32_t i, std::uint32_t c) { return 0.0625f * float(1 + (i * 7 + c * 5) % 16); }

std::uint32_t patternInteger(std::uint32_t i, std::uint32_t c) { return (i * 3 + c) % 4; }

bool constantTypesKnown(const ByteBuffer& container) {
    ContainerChunks chunks;
    ResourceDefinitions rdef;
    if (!chunks.read(container.data(), container.size())) return false;
    const auto chunk = chunks.find(tagRdef);
    return chunk && readResourceDefinitions(*chunk, rdef);
}

std::vector<std::uint32_t> constantBufferWordsFor(const ByteBuffer& container, std::uint32_t slot) {
    std::vector<std::uint32_t> words(constantBufferWords);
    for (std::uint32_t i = 0; i < words.size(); ++i) {
        const float f = patternFloat(i / 4 + slot, i % 4);
        std::memcpy(&words[i], &f, 4);
    }
    ContainerChunks chunks;
    ResourceDefinitions rdef;
    if (!chunks.read(container.data(), container.size())) return words;
    const auto chunk = chunks.find(tagRdef);
    if (!chunk || !readResourceDefinitions(*chunk, rdef)) return words;
    for (const ReflectionBinding& b : rdef.bindings) {
        if (b.kind != bindCbuffer || b.bindPoint != slot) continue;
        for (const ReflectionBuffer& buffer : rdef.buffers) {
            if (buffer.name != b.name) continue;
            for (const ReflectionVariable& v : buffer.variables) {
                // One integer member turns the whole variable into integers, its float members
                // too.
                if (!holdsIntegers(v.type)) continue;
                // The end rounds up to a whole word and is cut at the buffer's size: offset 20,
                // size 4 covers word 5 alone.
                for (std::uint32_t at = v.offset / 4; at < (v.offset + v.size + 3) / 4 && at < words.size(); ++at) {
                    // From 1 to 3, never zero; word 4 gets 2.
                    words[at] = 1 + at % 3;
                }
            }
        }
    }
    return words;
}

}  // namespace tpfasm::runtime
