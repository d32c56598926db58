#include "assembler/encode_ranged_register.h"

#include <array>

#include "assembler/encode_operand.h"
#include "assembler/text_integer.h"
#include "format/operand_types.h"
#include "format/register_names.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;

constexpr std::size_t npos = std::string_view::npos;

using Operand = OperandToken;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The ranged register type whose prefix `text` starts with, followed by the
// range ID's digits; the prefix's length goes to `length`.
bool rangedType(std::string_view text, std::uint32_t& type, std::size_t& length) {
    // Every other register name starts with a small letter.
    if (text.empty() || text.front() < 'A' || text.front() > 'Z') return false;
    for (const RangedRegisterName& name : rangedRegisterNames) {
        if (text.size() > name.prefix.size() && text.substr(0, name.prefix.size()) == name.prefix &&
            isDigit(text[name.prefix.size()])) {
            type = name.type;
            length = name.prefix.size();
            return true;
        }
    }
    return false;
}

// The bracketed groups after the range ID, at most three: "[0:0]", "[16]",
// "[r0.x + 3]" (a group may hold brackets of its own, "[x1[2].x + 0]").
struct Groups {
    std::array<std::string_view, 3> text{};
    unsigned count = 0;
    std::string_view components;  // the letters after the last group's "."
    bool complete = true;         // every group closed, nothing else between
};

Groups splitGroups(std::string_view rest) {
    Groups groups;
    std::size_t pos = 0;
    while (pos < rest.size() && rest[pos] == '[') {
        int depth = 0;
        std::size_t end = pos;
        for (; end < rest.size(); ++end) {
            if (rest[end] == '[') ++depth;
            if (rest[end] == ']' && --depth == 0) break;
        }
        if (end >= rest.size() || groups.count == groups.text.size()) {
            groups.complete = false;
            return groups;
        }
        groups.text[groups.count++] = rest.substr(pos + 1, end - pos - 1);
        pos = end + 1;
    }
    if (pos < rest.size() && rest[pos] == '.') groups.components = rest.substr(pos + 1);
    else if (pos < rest.size()) groups.complete = false;
    return groups;
}

// One index: a number, or "register + number" read by the general operand
// encoder; the representation goes into `token` for index `slot`.
void appendIndex(std::string_view text, unsigned slot, std::uint32_t& token, TokenList& tokens, NoteScope* notes) {
    const std::size_t plus = text.find(" + ");
    if (plus == npos) {
        tokens.push_back(leadingInteger(text));
        return;
    }
    const std::uint32_t offset = leadingInteger(text.substr(plus + 3));
    token = Operand::representation(slot).set(token, offset != 0 ? indexImmediate32PlusRelative : indexRelative);
    if (offset != 0) tokens.push_back(offset);
    appendOperand(text.substr(0, plus), false, tokens, notes);
}

std::uint32_t rangeEnd(std::string_view text) {
    return text == unboundedRangeText ? unboundedRangeEnd : leadingInteger(text);
}

}  // namespace

bool encodeRangedRegister(std::string_view text, std::uint32_t& token, bool isDestination, TokenList& tokens,
                          NoteScope* notes) {
    std::uint32_t type = 0;
    std::size_t prefixLength = 0;
    if (!rangedType(text, type, prefixLength)) return false;
    std::size_t idEnd = prefixLength;
    while (idEnd < text.size() && isDigit(text[idEnd])) ++idEnd;
    const Groups groups = splitGroups(text.substr(idEnd));
    if (!groups.complete || groups.count == 0) return false;
    const std::size_t colon = groups.text[0].find(':');
    const bool range = colon != npos;
    // A constant buffer takes one group more than the others: its element
    // in an instruction, its size in a declaration. "CB0[4]" with one group
    // is the older declaration form, not a range.
    const unsigned groupsOfType = type == operandConstantBuffer ? 2 : 1;
    if (groups.count != groupsOfType) return false;

    const std::uint32_t id = leadingInteger(text.substr(prefixLength, idEnd - prefixLength));
    token = Operand::extended.set(Operand::type.make(type), Operand::extended.get(token));
    tokens.push_back(id);
    if (range) {
        // Four components selected as x, y, z, w: the form of a range declaration.
        token = Operand::components.set(token, componentsFour);
        token = Operand::swizzle.set(Operand::selectionMode.set(token, selectionSwizzle), identitySwizzle);
        token = Operand::indexDimension.set(token, 3);
        tokens.push_back(leadingInteger(groups.text[0].substr(0, colon)));
        tokens.push_back(rangeEnd(groups.text[0].substr(colon + 1)));
        if (type == operandConstantBuffer) tokens.push_back(leadingInteger(groups.text[1]));
        return true;
    }
    token = Operand::indexDimension.set(token, groupsOfType + 1);
    for (unsigned i = 0; i < groups.count; ++i) appendIndex(groups.text[i], i + 1, token, tokens, notes);
    // A sampler is written without components and has none.
    if (!groups.components.empty()) {
        token = Operand::components.set(token, componentsFour);
        applyComponentSelection(groups.components, token, isDestination, notes);
    }
    return true;
}

}  // namespace tpfasm
