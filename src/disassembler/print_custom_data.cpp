/*
 * Turns a decoded custom-data record into listing text. appendCustomData picks the form from the
 * class field of the token: an immediate constant buffer goes out as rows of four values, a shader
 * message as its kind, quoted text and operands. Both forms read the payload from inst.rest,
 * bounded by inst.restCount. Any other class, or a message whose words do not fit together, ends
 * up as one fixed line, so the caller gets text for every block.
 */
#include "disassembler/print_custom_data.h"

#include "disassembler/instruction_record.h"
#include "disassembler/format_literal.h"
#include "disassembler/print_operand.h"
#include "format/keywords.h"
#include "format/opcodes.h"
#include "format/token_fields.h"

namespace tpfasm::disasm {

namespace {

using namespace tpfasm::format;

// Rows after the first line up under the first row's brace.
constexpr unsigned icbRowColumn = unsigned(immediateConstantBufferName.size()) + 3;
static_assert(icbRowColumn == 30);


void appendImmediateConstantBuffer(TextOut& out, const Instruction& inst, unsigned indent) {
    out.append(immediateConstantBufferName);
    out.append(" { ");
    const std::size_t count = inst.restCount;
    for (std::size_t row = 0; row * 4 < count; ++row) {
        if (row != 0) {
            out.append(",\n");
            out.append(indent + icbRowColumn, ' ');
        }
        out.append("{ ");
        // A short last row is printed as it stands: six words give one row of four and one of two.
        for (std::size_t c = row * 4; c < count && c < row * 4 + 4; ++c) {
            if (c != row * 4) out.append(", ");
            appendLiteralValue(out, inst.rest[c], LiteralType::untyped, inst.ties);
        }
        out.push_back('}');
    }
    out.append(" }");
}

// A message block's text and operands (ShaderMessageBody).
bool appendShaderMessage(TextOut& out, const Instruction& inst) {
    using Body = ShaderMessageBody;
    if (inst.restCount < Body::operands) return false;
    const std::uint32_t* body = inst.rest;
    const std::uint32_t id = body[Body::kind];
    const std::uint32_t chars = body[Body::textLength];
    const std::uint32_t operands = body[Body::operandCount];
    const std::uint32_t operandWords = body[Body::operandWords];
    if (id != shaderMessageInfo && id != shaderMessageError) return false;
    const std::size_t textStart = Body::operands + std::size_t(operandWords);
    // Text follows the operand words. Testing textStart first keeps the subtraction from wrapping,
    // and each remaining word holds four characters.
    if (textStart > inst.restCount || chars > (inst.restCount - textStart) * 4) return false;

    out.append(keywordText(shaderMessageKinds, id));
    out.append(" \"");
    for (std::uint32_t i = 0; i < chars; ++i) {
        const char ch = char(messageCharacter(i).get(body[textStart + i / 4]));
        // A zero character ends the text even if the count is larger.
        if (ch == '\0') break;
        out.push_back(ch);
    }
    out.push_back('"');
    // The operands are encoded as an instruction's operands are; each is
    // printed as soon as it is decoded, so one slot of the holder suffices.
    Instruction holder;
    holder.ties = inst.ties;
    const std::uint32_t* operandTokens = body + Body::operands;
    std::size_t pos = 0;
    for (std::uint32_t k = 0; k < operands; ++k) {
        // Resetting both counts makes each decode fill slot 0 again, the slot printed below.
        holder.operandCount = 0;
        holder.indexOperandCount = 0;
        const std::size_t used = decodeOperandInto(operandTokens + pos, operandWords - pos, holder);
        if (used == 0) return false;
        pos += used;
        out.append(", ");
        appendOperand(out, holder, holder.operands[0], LiteralType::untyped);
    }
    return true;
}

}  // namespace

void appendCustomData(TextOut& out, const Instruction& inst, unsigned indent) {
    const std::uint32_t kind = CustomDataToken::dataClass.get(inst.token);
    if (kind == customDataImmediateConstantBuffer) {
        appendImmediateConstantBuffer(out, inst, indent);
        return;
    }
    if (kind == customDataShaderMessage) {
        const std::size_t mark = out.size();
        if (appendShaderMessage(out, inst)) return;
        // A message can fail after its kind, text and some operands were written; cutting back to
        // the mark removes them before the fixed line.
        out.resize(mark);
    }
    out.append(format::undecipherableCustomData);
}

}  // namespace tpfasm::disasm
