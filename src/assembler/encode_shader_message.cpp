#include "assembler/encode_shader_message.h"

#include <string_view>

#include "assembler/encode_operand.h"
#include "assembler/split_assembly_line.h"
#include "format/opcodes.h"

namespace tpfasm {

using namespace format;

void encodeShaderMessage(const LineContext& line, std::uint32_t kind, TokenList& tokens) {
    const std::string_view text = line.text;
    const std::size_t open = text.find('"');
    const std::size_t close = text.rfind('"');
    if (open == std::string_view::npos || close == open) return;
    const std::string_view message = text.substr(open + 1, close - open - 1);

    const std::size_t start = tokens.size();
    tokens.push_back(opcodeToken(opCustomData, customDataShaderMessage, 0));
    tokens.push_back(0);  // the block's length
    tokens.push_back(kind);
    tokens.push_back(shaderMessageFormatPrintf);
    tokens.push_back(std::uint32_t(message.size()));
    tokens.push_back(0);  // operand count
    tokens.push_back(0);  // operand words
    const std::size_t operandsStart = tokens.size();
    // The operands follow the text as those of an instruction follow its
    // name: "printf "%0 is fine!", r10.z".
    PieceViews operandPieces;
    splitAssemblyLine(text.substr(close + 1), operandPieces);
    std::uint32_t operands = 0;
    for (std::size_t i = 1; i < operandPieces.size(); ++i) {
        appendOperand(operandPieces[i], false, tokens);
        ++operands;
    }
    tokens[start + 5] = operands;
    tokens[start + 6] = std::uint32_t(tokens.size() - operandsStart);
    // The text with its NUL, in whole words of four characters, the first
    // in the low byte.
    for (std::size_t i = 0; i <= message.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4 && i + k < message.size(); ++k) {
            word |= std::uint32_t(static_cast<unsigned char>(message[i + k])) << (8 * k);
        }
        tokens.push_back(word);
    }
    tokens[start + 1] = std::uint32_t(tokens.size() - start);
}

}  // namespace tpfasm
