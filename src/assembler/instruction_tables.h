// The assembler's fixed tables: plain instructions, the sampling and loading
// variants with their extended opcode tokens, and whole lines with
// ready-made tokens. Built once from constant data, read-only afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

struct InstructionEntry {
    int operandCount = 0;
    std::uint32_t opcode = 0;
    // The first this-many operands are destinations.
    int destinationCount = 1;
    // The name sets the test bit without saying "_nz" (a tested row's alias).
    bool testNonZero = false;
};

struct VariantEntry {
    int operandCount = 0;
    std::uint32_t opcode = 0;
    // Bit 0: a texel-offset token ("_aoffimmi"); bit 1: a resource-dimension
    // and a return-type token ("_indexable"). Also the count of those tokens.
    int variantBits = 0;
    int destinationCount = 1;
};

// nullptr when the name is not a key; keys are exact byte strings.
const InstructionEntry* lookupInstruction(std::string_view name);
const VariantEntry* lookupVariant(std::string_view name);

// A copy of the tokens of a whole line, when the line is a key exactly.
std::optional<TokenList> lookupFixedLine(std::string_view line);
// Whether the line is such a key, without the copy.
bool isFixedLine(std::string_view line);

std::size_t instructionTableSize();
std::size_t variantTableSize();
std::size_t fixedLineTableSize();
// The line of a row of the fixed-line table, `row` below its size.
std::string_view fixedLineText(std::size_t row);

// The resource-dimension extended opcode token of an "_indexable" name's
// group, by exact match of the whole group text ("(texture2d)").
std::optional<std::uint32_t> resourceDimensionToken(std::string_view group);
// The resource-dimension token of a structured buffer of `stride` bytes
// ("(structured_buffer, stride=16)").
std::uint32_t structuredBufferToken(std::uint32_t stride);

// What a parenthesised group after an instruction name holds: texel
// offsets ("(0,-1,0)"), the resource dimension ("(texture2d)",
// "(structured_buffer, stride=16)") or its return types
// ("(float,float,float,float)"). Releases print the groups of one
// instruction in orders of their own, so a group is known by its text.
enum class GroupKind { offsets, dimension, returnTypes, unknown };
GroupKind groupKind(std::string_view group);

}  // namespace tpfasm
