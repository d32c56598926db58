// One row per opcode, read both ways: its name, how its tokens are laid out
// after the opcode token, how many of its operands are destinations, the
// data type of each operand (which decides how a literal in that place
// prints), how it shapes the text, and how the assembler reads it back.
//
// The rows (opcode_table.cpp) name every property they have; the table
// holds them resolved, one entry per opcode number.
//
// The assembler reads a row only as its `assembly` column says, so that
// the names it takes widen only by changing a row.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "format/declaration_values.h"
#include "format/opcodes.h"

namespace tpfasm::format {

// How the values of a literal operand print.
enum class LiteralType : std::uint8_t {
    floating,  // 6-decimal fixed notation
    integer,   // signed decimal when small, else 8 hex digits
    untyped,   // decided per value; components joined by "," without a blank
    doubles,   // pairs of words as one double each
};

// What follows the opcode token (and its extended tokens).
enum class Layout : std::uint8_t {
    operands,        // `operandCount` operands
    operandsThenRaw, // `operandCount` operands, then `rawCount` plain tokens
    rawThenOperands, // `rawCount` plain tokens, then `operandCount` operands
    raw,             // `rawCount` plain tokens
    rest,            // the rest of the instruction as plain tokens
    customData,      // a custom-data block: its length is in the next token
};

// How a line changes the indentation of what follows.
enum class Nesting : std::uint8_t {
    none,
    open,      // if, loop, switch: the lines after it go one level in
    middle,    // else: printed one level out, the lines after it in again
    close,     // endif, endloop, endswitch: printed one level out
    reset,     // phase markers and labels start again at column 0
};

enum class PrintKind : std::uint8_t {
    instruction,   // name, then the operands joined by ", "
    declaration,   // a dcl_* line, printed by its own rule
    phase,         // hs_* phase markers and hs_decls
    customData,
    interfaceCall,
    sync,
    unknown,
};

// How the assembler reads an opcode's name.
enum class Assembly : std::uint8_t {
    none,   // not read back (yet)
    plain,  // a plain instruction: the opcode token, then the operand texts
    rule,   // read by a rule of its own (declarations, phase markers, sync, ...)
};

// The suffix words of sampling and loading names, as bits; a row's
// `variants` column holds bit (1 << bits) for each combination it takes.
enum VariantBits : std::uint8_t {
    variantOffsets = 1,    // "_aoffimmi(u,v,w)": a texel-offset token
    variantIndexable = 2,  // "_indexable(dimension)(types)": dimension and return-type tokens
};
constexpr std::uint8_t variantSet(unsigned bits) { return std::uint8_t(1u << bits); }

struct OpcodeInfo {
    std::string_view name;
    Layout layout = Layout::operands;
    std::uint8_t operandCount = 0;
    std::uint8_t rawCount = 0;
    // Data type of each operand, by position; positions past the end take
    // the last entry.
    const char* types = "i";
    PrintKind kind = PrintKind::unknown;
    Nesting nesting = Nesting::none;
    bool testsZero = false;      // prints _z / _nz from the test bit
    bool trailingBlank = false;  // operand-less lines end with one blank
    bool returnTypeSuffix = false;  // resinfo / sampleinfo: _uint, _rcpfloat
    // Conversions and resource accesses: their sources are not taken at
    // the destination's minimum precision, so a source shows only its own
    // ("{min16f}", never "{def32 as min16f}").
    bool sourcesKeepPrecision = false;
    // The sampling forms with residency status carry one word after their
    // operands that the listing does not show, when they have no texel-offset
    // token and sample no cube: `unshownWord` is its value.
    bool hasUnshownWord = false;
    std::uint32_t unshownWord = 0;
    // The first this-many operands are destinations.
    std::uint8_t destinations = 0;

    // How the assembler reads the name; for a tested row it reads the
    // name with "_nz" and with "_z", for a row with an alias that too (the
    // alias of a tested row reads as the nonzero test).
    Assembly assembly = Assembly::none;
    std::string_view alias;
    // Destinations as the assembler encodes them, when not `destinations`.
    std::int8_t assembledDestinations = -1;
    // The variant suffixes the assembler reads (see VariantBits).
    std::uint8_t variants = 0;

    // `types` spelled out per operand position, filled in by the table.
    std::array<LiteralType, 8> literalTypes{};
};

// The entry of `opcode`; an entry whose kind is `unknown` (name empty) for
// numbers the format does not define.
extern const std::array<OpcodeInfo, opcodeCount> opcodeTable;
extern const OpcodeInfo unknownOpcode;

inline const OpcodeInfo& opcodeInfo(std::uint32_t opcode) {
    return opcode < opcodeTable.size() ? opcodeTable[opcode] : unknownOpcode;
}

// Whether an instruction of `info` carries its unshown word: with
// `hasOffsets` a texel-offset token, `dimension` the resource dimension of
// its "_indexable" token (dimensionUnknown without one).
constexpr bool carriesUnshownWord(const OpcodeInfo& info, bool hasOffsets, std::uint32_t dimension) {
    return info.hasUnshownWord && !hasOffsets && dimension != dimensionTextureCube &&
           dimension != dimensionTextureCubeArray;
}

// The operand texts a plain row takes in the assembler: its operands, and
// the plain tokens of a declaration written as numbers.
constexpr unsigned assembledOperandCount(const OpcodeInfo& info) { return info.operandCount + info.rawCount; }

constexpr unsigned assembledDestinationCount(const OpcodeInfo& info) {
    return info.assembledDestinations >= 0 ? unsigned(info.assembledDestinations) : info.destinations;
}

inline LiteralType literalTypeOf(const OpcodeInfo& info, unsigned operandIndex) {
    return info.literalTypes[operandIndex < info.literalTypes.size() ? operandIndex : info.literalTypes.size() - 1];
}

}  // namespace tpfasm::format
