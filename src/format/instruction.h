// One instruction of the tokenized program as a record: the opcode token's
// fields, its extended opcode tokens, its operands (type, indices and
// their representations, component selection, modifier, precision,
// nonuniform, literal values) and its plain tokens, and the payload of a
// custom-data block. The decoder (decode_instruction.h) makes records from
// words; the printers and checks read them.
// Fields are 16-bit rather than 8-bit: stores through a character type
// may alias anything, and would make the decoder reload its cursor after
// every field it writes.
// Records hold no pointers into memory they do not own except `rest`,
// which points into the program the record was decoded from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tpfasm::format {

constexpr unsigned maxOperands = 8;
constexpr unsigned maxRawTokens = 4;
// Operands that serve as relative indices of other operands; an operand
// has at most three indices, and those may nest once more.
constexpr unsigned maxIndexOperands = 12;

struct OperandIndex {
    std::uint64_t immediate = 0;
    std::uint16_t representation = 0;  // format::IndexRepresentation
    std::int16_t relative = -1;         // entry of Instruction::indexOperands, or -1
};

struct Operand {
    std::uint32_t token = 0;
    std::uint32_t type = 0;           // format::OperandType
    std::uint16_t components = 0;      // format::OperandComponents
    std::uint16_t selectionMode = 0;   // format::SelectionMode
    std::uint16_t selection = 0;       // mask (bits 0-3) or swizzle (2 bits each) or one component
    std::uint16_t modifier = 0;        // format::OperandModifier
    std::uint16_t minPrecision = 0;    // 0 default, 1 min16f, 2 min2_8f, 4 min16i, 5 min16u
    bool nonUniform = false;
    std::uint16_t indexDimension = 0;
    std::array<OperandIndex, 3> index{};
    std::uint16_t valueCount = 0;      // immediate words
    std::array<std::uint32_t, 4> values{};
};

struct Instruction {
    std::size_t position = 0;   // token offset of the opcode token in the program
    std::uint32_t length = 0;   // tokens the instruction occupies (at least 1)
    std::uint32_t token = 0;    // the opcode token
    std::uint32_t opcode = 0;
    std::uint32_t controls = 0; // bits 11-23

    bool hasOffsets = false;
    std::array<std::int16_t, 3> offsets{};
    bool hasResourceDimension = false;
    std::uint32_t resourceDimension = 0;
    std::uint32_t structureStride = 0;
    bool hasReturnType = false;
    std::uint32_t returnType = 0;  // four 4-bit return types, x in bits 0-3

    std::uint16_t operandCount = 0;
    bool anyMinPrecision = false;  // some operand carries a precision note
    std::array<Operand, maxOperands> operands{};
    std::uint16_t indexOperandCount = 0;
    std::array<Operand, maxIndexOperands> indexOperands{};
    std::uint16_t rawCount = 0;
    std::array<std::uint32_t, maxRawTokens> raw{};

    // Shader model 5.1 and later: constant buffers, samplers, resources and
    // UAVs are ranges, named by range ID ("T0[3]", "CB1[0][2]"). Set by the
    // caller from the version token; decoding leaves it as it is.
    bool ranged = false;

    // The tokens after what the layout names, up to the instruction's end
    // (the body of a custom-data block, the lists of function tables).
    const std::uint32_t* rest = nullptr;
    std::size_t restCount = 0;
};

}  // namespace tpfasm::format
