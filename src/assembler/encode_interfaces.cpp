/*
 * Turns already split class-linkage lines into token runs appended to the caller's list. Operand
 * names shrink to bare numbers, read after their register prefix or inside brackets. Where a run's
 * length depends on a list or an operand, a zero holds the opcode's place and is overwritten once
 * everything after it has been appended.
 */
#include "assembler/encode_interfaces.h"

#include <string_view>

#include "assembler/encode_operand.h"
#include "assembler/text_integer.h"
#include "assembler/text_scan.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/register_names.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;

constexpr std::size_t npos = std::string_view::npos;

// The number after a register prefix: "ft12" gives 12.
std::uint32_t numberAfter(std::string_view text, std::string_view prefix) {
    // Text without the prefix is still read, from its first character.
    return text.starts_with(prefix) ? leadingInteger(text.substr(prefix.size())) : leadingInteger(text);
}

// The number inside the `n`-th bracket pair of `text`, 0 when there is none.
std::uint32_t bracketNumber(std::string_view text, unsigned n) {
    // `n` counts from zero: for "fp0[2][1]", 0 gives 2 and 1 gives 1.
    std::size_t open = npos;
    for (unsigned i = 0; i <= n; ++i) {
        open = findChar(text, '[', open == npos ? 0 : open + 1);
        if (open == npos) return 0;
    }
    return leadingInteger(text.substr(open + 1));
}

// The numbers of the list "= {ft0, ft1}" that follows piece `first - 1`:
// each piece from `first` on, without its braces, is one entry.
std::size_t appendList(const LineContext& line, std::size_t first, std::string_view prefix, TokenList& tokens) {
    std::size_t count = 0;
    for (std::size_t i = first; i < line.pieces.size(); ++i) {
        std::string_view entry = line.pieces[i];
        if (!entry.empty() && entry.front() == '{') entry.remove_prefix(1);
        if (!entry.empty() && entry.back() == '}') entry.remove_suffix(1);
        // A brace standing alone as a piece, or "{}", is empty by now; it must add neither a token
        // nor to the count, which the callers write into the declaration.
        if (entry.empty()) continue;
        tokens.push_back(numberAfter(entry, prefix));
        ++count;
    }
    return count;
}

}  // namespace

void encodeFunctionBody(const LineContext& line, TokenList& tokens) {
    tokens.push_back(makeOpcodeToken(opDclFunctionBody, 2, line.controls));
    tokens.push_back(numberAfter(line.piece(1), registerPrefix(operandFunctionBody)));
}

void encodeFunctionTable(const LineContext& line, TokenList& tokens) {
    // Positions and the length are taken relative to `start`, so tokens already in the list are
    // neither overwritten nor counted.
    const std::size_t start = tokens.size();
    tokens.push_back(0);
    tokens.push_back(numberAfter(line.piece(1), registerPrefix(operandFunctionTable)));
    tokens.push_back(0);
    const std::size_t count = appendList(line, 3, registerPrefix(operandFunctionBody), tokens);
    tokens[start + 2] = std::uint32_t(count);
    // The length includes the opcode token itself: "ft0 = {fb0, fb2}" gives opcode, 0, 2, 0, 2, so
    // 5.
    tokens[start] = makeOpcodeToken(opDclFunctionTable, tokens.size() - start, line.controls);
}

void encodeInterface(const LineContext& line, bool dynamicIndexed, TokenList& tokens) {
    const std::string_view name = line.piece(1);
    const std::size_t start = tokens.size();
    tokens.push_back(0);
    tokens.push_back(numberAfter(name, registerPrefix(operandInterface)));
    tokens.push_back(bracketNumber(name, 1));
    tokens.push_back(0);
    const std::size_t count = appendList(line, 3, registerPrefix(operandFunctionTable), tokens);
    // For "fp0[2][1] = {ft0, ft1}" both halves are 2, and the whole run is six tokens long.
    tokens[start + 3] =
        InterfaceWord::arraySize.make(bracketNumber(name, 0)) | InterfaceWord::tableCount.make(std::uint32_t(count));
    tokens[start] = makeOpcodeToken(opDclInterface, tokens.size() - start,
                                    line.controls | InterfaceControls::dynamicIndexed.make(dynamicIndexed ? 1 : 0));
}

void encodeInterfaceCall(const LineContext& line, TokenList& tokens) {
    std::string_view operand = line.piece(1);
    // The last bracket is the call site and must be cut off before the operand is encoded, or it
    // would be taken as a further index. With a single bracket, that one is the call site and the
    // operand keeps no index.
    const std::size_t lastOpen = operand.rfind('[');
    const std::size_t start = tokens.size();
    tokens.push_back(0);
    tokens.push_back(lastOpen == npos ? 0 : leadingInteger(operand.substr(lastOpen + 1)));
    if (lastOpen != npos) operand = operand.substr(0, lastOpen);
    appendOperand(operand, false, tokens, line.notes);
    tokens[start] = makeOpcodeToken(opInterfaceCall, tokens.size() - start, line.controls);
}

}  // namespace tpfasm
