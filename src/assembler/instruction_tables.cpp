#include "assembler/instruction_tables.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "assembler/keyword_lookups.h"
#include "format/declaration_values.h"
#include "format/keywords.h"
#include "format/opcode_table.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;

// "dcl_output oMask" declares the coverage mask with no component at all,
// where the general output rule would store the one-component token.
constexpr std::uint32_t coverageMaskOutputToken = OperandToken::type.make(operandOutputCoverageMask);
constexpr std::uint32_t dclOutputOneOperand = makeOpcodeToken(opDclOutput, 2);

// The names the assembler reads from the shared opcode table: each plain
// row's name (with "_nz" and "_z" for a tested row) and its alias, each
// row's variant names. The texts live as long as the maps that point to them.
struct NameTables {
    std::vector<std::string> texts;
    std::unordered_map<std::string_view, InstructionEntry> instructions;
    std::unordered_map<std::string_view, VariantEntry> variants;
};

std::string variantName(std::string_view name, unsigned bits) {
    std::string text(name);
    if (bits & variantOffsets) text += offsetsSuffix;
    if (bits & variantIndexable) text += indexableSuffix;
    return text;
}

NameTables makeNameTables() {
    NameTables made;
    // Every text is made before any key points into the list.
    struct Pending {
        std::uint32_t opcode;
        unsigned variantBits;  // 0: a plain name
        bool testNonZero = false;
    };
    std::vector<Pending> pending;
    for (std::uint32_t opcode = 0; opcode < opcodeTable.size(); ++opcode) {
        const OpcodeInfo& info = opcodeTable[opcode];
        if (info.assembly == Assembly::plain) {
            if (info.testsZero) {
                made.texts.push_back(std::string(info.name) + std::string(testNonZeroSuffix));
                made.texts.push_back(std::string(info.name) + std::string(testZeroSuffix));
                pending.insert(pending.end(), 2, {opcode, 0});
            } else {
                made.texts.emplace_back(info.name);
                pending.push_back({opcode, 0});
            }
            if (!info.alias.empty()) {
                made.texts.emplace_back(info.alias);
                pending.push_back({opcode, 0, info.testsZero});
            }
        }
        for (unsigned bits = 1; bits <= (variantOffsets | variantIndexable); ++bits) {
            if ((info.variants & variantSet(bits)) == 0) continue;
            made.texts.push_back(variantName(info.name, bits));
            pending.push_back({opcode, bits});
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const std::uint32_t opcode = pending[i].opcode;
        const OpcodeInfo& info = opcodeTable[opcode];
        const int operands = int(assembledOperandCount(info));
        if (pending[i].variantBits == 0) {
            made.instructions.emplace(made.texts[i], InstructionEntry{operands, opcode,
                                                                      int(assembledDestinationCount(info)),
                                                                      pending[i].testNonZero});
        } else {
            made.variants.emplace(made.texts[i], VariantEntry{operands, opcode, int(pending[i].variantBits),
                                                              int(assembledDestinationCount(info))});
        }
    }
    return made;
}

// Made on first use, which the definition after it makes happen during
// start-up; a lookup from another file's start-up code still finds the
// tables made.
const NameTables& nameTables() {
    static const NameTables tables = makeNameTables();
    return tables;
}

[[maybe_unused]] const auto& nameTablesAtStartUp = nameTables();

const std::unordered_map<std::string_view, InstructionEntry>& instructionTable() { return nameTables().instructions; }
const std::unordered_map<std::string_view, VariantEntry>& variantTable() { return nameTables().variants; }

// Searched in order; a line of another length is rejected on its length,
// so most lines cost nothing here.
struct FixedLine {
    std::string_view line;
    std::array<std::uint32_t, 2> tokens;
};

constexpr FixedLine fixedLineTable[] = {
    {"dcl_output oMask", {dclOutputOneOperand, coverageMaskOutputToken}},
};

// The return-type token always follows the dimension token.
constexpr std::uint32_t dimensionToken(std::uint32_t dimension, std::uint32_t stride = 0) {
    return makeExtendedOpcodeToken(extendedOpcodeResourceDim,
                                   ResourceDimensionToken::dimension.make(dimension) |
                                       ResourceDimensionToken::stride.make(stride),
                                   true);
}

}  // namespace

const InstructionEntry* lookupInstruction(std::string_view name) {
    const auto& table = instructionTable();
    const auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

const VariantEntry* lookupVariant(std::string_view name) {
    const auto& table = variantTable();
    const auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

std::optional<TokenList> lookupFixedLine(std::string_view line) {
    for (const FixedLine& fixed : fixedLineTable) {
        if (fixed.line == line) return TokenList(fixed.tokens.begin(), fixed.tokens.end());
    }
    return std::nullopt;
}

bool isFixedLine(std::string_view line) {
    for (const FixedLine& fixed : fixedLineTable) {
        if (fixed.line == line) return true;
    }
    return false;
}

std::size_t instructionTableSize() { return instructionTable().size(); }
std::size_t variantTableSize() { return variantTable().size(); }
std::size_t fixedLineTableSize() { return std::size(fixedLineTable); }
std::string_view fixedLineText(std::size_t row) { return fixedLineTable[row].line; }

std::optional<std::uint32_t> resourceDimensionToken(std::string_view group) {
    if (group.size() < 2 || group.front() != '(' || group.back() != ')') return std::nullopt;
    const Keyword* dimension = findKeyword(resourceDimensions, group.substr(1, group.size() - 2), inIndexableGroup);
    if (dimension == nullptr) return std::nullopt;
    return dimensionToken(dimension->value);
}

std::uint32_t structuredBufferToken(std::uint32_t stride) { return dimensionToken(dimensionStructuredBuffer, stride); }

GroupKind groupKind(std::string_view group) {
    if (group.size() < 2 || group.front() != '(' || group.back() != ')') return GroupKind::unknown;
    const std::string_view inner = group.substr(1, group.size() - 2);
    if (inner.find_first_of("0123456789") != std::string_view::npos &&
        inner.find_first_not_of("0123456789-+, ") == std::string_view::npos)
        return GroupKind::offsets;
    if (resourceDimensionToken(group) || inner.find(strideLabel) != std::string_view::npos)
        return GroupKind::dimension;
    if (resourceReturnTypeToken(group)) return GroupKind::returnTypes;
    return GroupKind::unknown;
}

}  // namespace tpfasm
