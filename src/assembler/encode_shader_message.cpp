/*
 * Turns one printf or errorf line into a custom-data block: opcode token, length word, fixed
 * fields, operands, then the text. Counts and lengths are known only once the parts are appended,
 * so their slots are reserved first and filled in afterwards by index. A line without two separate
 * quotes appends nothing.
 */
#include "assembler/encode_shader_message.h"

#include <string_view>

#include "assembler/encode_operand.h"
#include "assembler/split_assembly_line.h"
#include "format/opcodes.h"
#include "format/token_fields.h"

namespace tpfasm {

using namespace format;

void encodeShaderMessage(const LineContext& line, std::uint32_t kind, TokenList& tokens) {
    const std::string_view text = line.text;
    const std::size_t open = text.find('"');
    const std::size_t close = text.rfind('"');
    if (open == std::string_view::npos || close == open) return;
    const std::string_view message = text.substr(open + 1, close - open - 1);

    using Body = ShaderMessageBody;
    const std::size_t start = tokens.size();
    tokens.push_back(makeOpcodeToken(opCustomData, 0, CustomDataToken::dataClass.make(customDataShaderMessage)));
    tokens.push_back(0);  // the block's length
    const std::size_t body = tokens.size();
    tokens.resize(body + Body::operands);
    tokens[body + Body::kind] = kind;
    tokens[body + Body::textFormat] = shaderMessageFormatPrintf;
    tokens[body + Body::textLength] = std::uint32_t(message.size());
    const std::size_t operandsStart = tokens.size();
    // The operands follow the text as those of an instruction follow its
    // name: "printf "%0 is fine!", r10.z".
    PieceViews operandPieces;
    // Piece 0 stands where an instruction's name would, so the operands start at piece 1.
    splitAssemblyLine(text.substr(close + 1), operandPieces);
    std::uint32_t operands = 0;
    for (std::size_t i = 1; i < operandPieces.size(); ++i) {
        appendOperand(operandPieces[i], false, tokens, line.notes);
        ++operands;
    }
    tokens[body + Body::operandCount] = operands;
    // Must be taken before the text is appended, or its words would count as operand words.
    tokens[body + Body::operandWords] = std::uint32_t(tokens.size() - operandsStart);
    // The text with its NUL, in whole words of four characters.
    for (std::size_t i = 0; i <= message.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4 && i + k < message.size(); ++k) {
            word = messageCharacter(unsigned(k)).set(word, static_cast<unsigned char>(message[i + k]));
        }
        tokens.push_back(word);
    }
    // The length counts from the opcode token, so it includes that token and the length word
    // itself.
    tokens[start + CustomDataBlock::lengthWord] = std::uint32_t(tokens.size() - start);
}

}  // namespace tpfasm
