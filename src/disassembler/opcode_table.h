// What the disassembler knows about each opcode: its name, how its tokens
// are laid out after the opcode token, the data type of each operand (which
// decides how a literal in that place prints) and how it shapes the text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "format/opcodes.h"

namespace tpfasm::disasm {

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
    // `types` spelled out per operand position, filled in by the table.
    std::array<LiteralType, 8> literalTypes{};
};

// The entry of `opcode`; an entry whose kind is `unknown` (name empty) for
// numbers the format does not define.
extern const std::array<OpcodeInfo, format::opcodeCount> opcodeTable;
extern const OpcodeInfo unknownOpcode;

inline const OpcodeInfo& opcodeInfo(std::uint32_t opcode) {
    return opcode < opcodeTable.size() ? opcodeTable[opcode] : unknownOpcode;
}

inline LiteralType literalTypeOf(const OpcodeInfo& info, unsigned operandIndex) {
    return info.literalTypes[operandIndex < info.literalTypes.size() ? operandIndex : info.literalTypes.size() - 1];
}

}  // namespace tpfasm::disasm
