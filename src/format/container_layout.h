// How the compiler lays out a container: which signature chunk holds each
// table, and the order of the chunks.
#pragma once

#include <cstdint>
#include <vector>

#include "format/container_values.h"
#include "format/fields.h"
#include "format/opcodes.h"
#include "format/reflection_values.h"
#include "format/signature_chunk.h"

namespace tpfasm::format {

// The tag of a role's table. Any element of minimum precision, in any
// table, puts all of them in the variants that store it (ISG1, OSG1,
// PSG1); a geometry shader of model 5 or later stores its outputs with
// their streams (OSG5).
constexpr std::uint32_t signatureTag(SignatureRole role, std::uint32_t programType, std::uint32_t major,
                                     bool minPrecision) {
    switch (role) {
        case SignatureRole::patch: return minPrecision ? tagPsg1 : tagPcsg;
        case SignatureRole::input: return minPrecision ? tagIsg1 : tagIsgn;
        case SignatureRole::output:
            if (minPrecision) return tagOsg1;
            return programType == programGeometry && major >= firstExtendedShaderModel ? tagOsg5 : tagOsgn;
    }
    return tagOsgn;
}

// The program's chunk: SHEX from shader model 5 on, and for an earlier
// model's program that holds an instruction of model 5 (from hs_decls
// on: a compute shader of model 4, raw and structured buffers).
constexpr std::uint32_t firstModel5Opcode = opHsDecls;
constexpr std::uint32_t programTag(std::uint32_t major, bool model5Opcodes) {
    return major >= firstExtendedShaderModel || model5Opcodes ? tagShex : tagShdr;
}

// What a container holds, for the order of its chunks.
struct ContainerContents {
    std::uint32_t programType = 0;
    std::uint32_t major = 0;
    bool model5Opcodes = false;  // the program holds an instruction of model 5
    bool reflection = false;  // RDEF and STAT
    bool patch = false;       // a patch-constant table
    bool interfaces = false;  // IFCE
    bool features = false;    // SFI0
    bool minPrecision = false;
    // Level 9: the second bytecodes (XNAS, XNAP) and Aon9 come first, the
    // statistics right after the program, the reflection last.
    bool level9 = false, xnaShader = false, xnaPrepass = false;
};

inline std::vector<std::uint32_t> chunkOrder(const ContainerContents& c) {
    const std::uint32_t input = signatureTag(SignatureRole::input, c.programType, c.major, c.minPrecision);
    const std::uint32_t output = signatureTag(SignatureRole::output, c.programType, c.major, c.minPrecision);
    const std::uint32_t patch = signatureTag(SignatureRole::patch, c.programType, c.major, c.minPrecision);
    std::vector<std::uint32_t> order;
    if (c.level9) {
        if (c.xnaShader) order.push_back(tagXnas);
        if (c.xnaPrepass) order.push_back(tagXnap);
        order.push_back(tagAon9);
        order.push_back(programTag(c.major, c.model5Opcodes));
        if (c.reflection) order.insert(order.end(), {tagStat, tagRdef});
        order.insert(order.end(), {input, output});
        return order;
    }
    if (c.reflection) order.push_back(tagRdef);
    order.push_back(input);
    // A domain shader's patch constants are inputs, a hull shader's outputs.
    if (c.patch && c.programType != programHull) order.push_back(patch);
    order.push_back(output);
    if (c.patch && c.programType == programHull) order.push_back(patch);
    if (c.interfaces) order.push_back(tagIfce);
    order.push_back(programTag(c.major, c.model5Opcodes));
    if (c.features) order.push_back(tagSfi0);
    if (c.reflection) order.push_back(tagStat);
    return order;
}

}  // namespace tpfasm::format
