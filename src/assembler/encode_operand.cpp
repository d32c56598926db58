#include "assembler/encode_operand.h"

#include "assembler/encode_notes.h"
#include "assembler/encode_ranged_register.h"
#include <bit>

#include "assembler/parse_immediate.h"
#include "assembler/text_scan.h"
#include "assembler/text_integer.h"
#include "format/keywords.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/register_names.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;

constexpr std::size_t npos = std::string_view::npos;

using Operand = OperandToken;

constexpr std::uint32_t operandToken(std::uint32_t components, std::uint32_t type, std::uint32_t dimension = 0) {
    return Operand::components.make(components) | Operand::type.make(type) | Operand::indexDimension.make(dimension);
}

// `token` with the extended flag of `from`: the operand's form is decided
// after its modifier token is written.
constexpr std::uint32_t withExtendedOf(std::uint32_t token, std::uint32_t from) {
    return Operand::extended.set(token, Operand::extended.get(from));
}

// Index `index` taken as `representation`.
void setRepresentation(std::uint32_t& token, unsigned index, std::uint32_t representation) {
    token = Operand::representation(index).set(token, representation);
}

// Register types of the operands written as a letter and one number.
std::uint32_t singleIndexType(char first) {
    switch (first) {
        case registerPrefix(operandSampler)[0]: return operandSampler;
        case registerPrefix(operandResource)[0]: return operandResource;
        case registerPrefix(operandThreadGroupSharedMemory)[0]: return operandThreadGroupSharedMemory;
        case registerPrefix(operandUnorderedAccessView)[0]: return operandUnorderedAccessView;
        case registerPrefix(operandStream)[0]: return operandStream;
        default: return operandTemp;  // "r", and any text no other form takes
    }
}

int componentNumber(char letter) {
    switch (letter) {
        case 'x': return 0;
        case 'y': return 1;
        case 'z': return 2;
        case 'w': return 3;
        default: return -1;
    }
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A register number that the leading-integer rule would read only in part.
void noteRegisterNumber(std::string_view whole, std::string_view number, NoteScope* notes) {
    if (notes && !allDigits(number)) {
        noteReason(notes, whole, number.empty() ? "missing register number in " + quoted(whole)
                                         : "unknown register " + quoted(whole));
    }
}

// What the component rules leave unread, or letters they do not know.
void noteComponents(std::string_view components, bool isDestination, NoteScope* notes) {
    const bool source = !isDestination && (components.size() == 1 || components.size() == 4);
    std::size_t bad = std::string_view::npos;
    if (source) {
        for (std::size_t i = 0; i < components.size() && bad == std::string_view::npos; ++i) {
            if (componentNumber(components[i]) < 0) bad = i;
        }
    } else {
        // A mask: each of x, y, z, w at most once, in that order.
        std::size_t i = 0;
        for (unsigned c = 0; c < 4; ++c) {
            if (i < components.size() && components[i] == componentLetters[c]) ++i;
        }
        if (i < components.size()) bad = i;
    }
    if (bad == std::string_view::npos) return;
    const std::string_view rest = components.substr(bad);
    const std::size_t stop = rest.find_first_of(",()[]| ");
    if (stop != std::string_view::npos && rest[stop] == ',') {
        noteReason(notes, rest.substr(stop, 1), "a blank must follow ',' between operands");
    } else if (!isDestination && components.size() > 4) {
        noteReason(notes, components, "bad swizzle " + quoted(components) + ": a source takes one or four component letters");
    } else if (source) {
        noteReason(notes, rest.substr(0, 1), "bad swizzle " + quoted(components) + ": components are x, y, z and w");
    } else {
        noteReason(notes, rest, "bad component mask " + quoted(components) +
                             ": the letters x, y, z, w, each at most once and in that order");
    }
}

std::string_view before(std::string_view text, char c) { return text.substr(0, findChar(text, c)); }

// The text after the first `c`; empty when there is none.
std::string_view after(std::string_view text, char c) {
    const std::size_t at = findChar(text, c);
    return at == npos ? std::string_view() : text.substr(at + 1);
}

// The text after the first "].": the components of a relatively indexed
// operand; empty when there is none.
std::string_view afterRelativeIndex(std::string_view text) {
    const std::size_t at = text.find("].");
    return at == npos ? std::string_view() : text.substr(at + 2);
}

// The text between `open` (exclusive) and the first `close` after it; to
// the end of the text when there is no `close`.
std::string_view between(std::string_view text, std::size_t open, char close) {
    if (open == npos || open >= text.size()) return {};
    const std::size_t end = findChar(text, close, open + 1);
    return text.substr(open + 1, end == npos ? npos : end - open - 1);
}

// "r1.x + 2": the register text ends one character before the "+" and the
// offset text begins two characters after it.
struct RelativeIndex {
    std::string_view registerText;
    std::uint32_t offset;
};

RelativeIndex splitRelative(std::string_view indexText, std::size_t plus) {
    const std::string_view reg = indexText.substr(0, plus >= 1 ? plus - 1 : 0);
    const std::string_view offset = plus + 2 <= indexText.size() ? indexText.substr(plus + 2) : std::string_view();
    return {reg, leadingInteger(offset)};
}

std::uint32_t relativeRepresentation(std::uint32_t offset) {
    return offset != 0 ? indexImmediate32PlusRelative : indexRelative;
}

// The operand token and register number of an index register: what the
// two-index form keeps of a nested encoding.
void appendFirstTwoWords(std::string_view text, TokenList& tokens, NoteScope* notes) {
    const std::size_t start = tokens.size();
    appendOperand(text, false, tokens, notes);
    if (tokens.size() > start + 2) tokens.resize(start + 2);
}

// "v[0][1]", "vicp[r0.x + 1][2]" and the like: two indices, the first of
// which may be relative, and then the second too.
void encodeTwoIndices(std::string_view rest, std::uint32_t& token, bool isDestination, TokenList& tokens,
                      NoteScope* notes) {
    token = Operand::indexDimension.set(token, 2);
    const std::size_t separator = rest.find("][");
    const std::size_t open = findChar(rest, '[');
    const std::string_view first =
        open < separator ? rest.substr(open + 1, separator - open - 1) : std::string_view();
    const std::string_view second = between(rest, separator + 1, ']');

    const std::size_t firstPlus = findChar(first, '+');
    if (firstPlus == npos) {
        tokens.push_back(leadingInteger(first));
        tokens.push_back(leadingInteger(second));
        applyComponentSelection(after(rest, '.'), token, isDestination, notes);
        return;
    }
    const RelativeIndex index0 = splitRelative(first, firstPlus);
    setRepresentation(token, 0, relativeRepresentation(index0.offset));
    if (index0.offset != 0) tokens.push_back(index0.offset);
    appendFirstTwoWords(index0.registerText, tokens, notes);

    const std::size_t secondPlus = findChar(second, '+');
    if (secondPlus == npos) {
        tokens.push_back(leadingInteger(second));
    } else {
        const RelativeIndex index1 = splitRelative(second, secondPlus);
        setRepresentation(token, 1, relativeRepresentation(index1.offset));
        if (index1.offset != 0) tokens.push_back(index1.offset);
        appendFirstTwoWords(index1.registerText, tokens, notes);
    }
    // The components of a relatively indexed input are read as a source.
    applyComponentSelection(afterRelativeIndex(rest), token, false, notes);
}

// Registers written with a prefix and a number or bracketed indices:
// "o0", "cb0[3].xyzw", "icb[r0.x + 2].x", "x0[r1.x + 0].xy", "v1.xyzw".
void encodeBracketed(std::string_view rest, std::uint32_t& token, bool inputForm, bool isDestination,
                     TokenList& tokens, NoteScope* notes) {
    // A constant buffer picked by a register ("cb[r1.y + 0][r1.x + 4]",
    // through an interface) has two bracketed indices as the inputs do.
    if ((inputForm || (!rest.empty() && rest.front() == '[')) && rest.find("][") != npos) {
        encodeTwoIndices(rest, token, isDestination, tokens, notes);
        return;
    }
    const std::size_t open = findChar(rest, '[');
    if (open == npos) {
        tokens.push_back(leadingInteger(before(rest, '.')));
        applyComponentSelection(after(rest, '.'), token, isDestination, notes);
        return;
    }
    const std::string_view registerNumber = rest.substr(0, open);
    const std::string_view indexText = between(rest, open, ']');
    // A register number and a bracketed index are two indices, whatever
    // the prefix takes alone: "vpc3[5]" as "x1[2]".
    if (!registerNumber.empty() && Operand::indexDimension.get(token) < 2) {
        token = Operand::indexDimension.set(token, 2);
    }
    const std::size_t plus = findChar(indexText, '+');
    if (plus != npos) {
        const RelativeIndex index = splitRelative(indexText, plus);
        if (!registerNumber.empty()) tokens.push_back(leadingInteger(registerNumber));
        if (index.offset != 0) tokens.push_back(index.offset);
        appendOperand(index.registerText, false, tokens, notes);
        const unsigned relativeIndex = registerNumber.empty() ? 0 : 1;
        setRepresentation(token, relativeIndex, relativeRepresentation(index.offset));
        applyComponentSelection(afterRelativeIndex(rest), token, isDestination, notes);
        return;
    }
    if (!registerNumber.empty()) tokens.push_back(leadingInteger(registerNumber));
    tokens.push_back(leadingInteger(indexText));
    if (findChar(rest, '.') == npos) {
        // x, y, z, w: the selection of cb0[4].
        token = Operand::swizzle.set(Operand::selectionMode.set(token, selectionSwizzle), identitySwizzle);
    } else {
        applyComponentSelection(after(rest, '.'), token, isDestination, notes);
    }
}

// "(1.0, 2.0)", "l(0.5" and the like: forms the literal rules read in
// part. True when a reason was noted.
bool noteLiteralShape(std::string_view body, NoteScope* notes) {
    std::size_t commas = 0;
    for (char c : body) commas += c == ',' ? 1 : 0;
    // "l(0, 0 0, 1)": a value followed by another without a comma between.
    for (std::size_t i = 1; i + 1 < body.size(); ++i) {
        if (body[i] != ' ' || body[i - 1] == ' ' || body[i - 1] == ',' || body[i - 1] == '(') continue;
        const std::size_t next = body.find_first_not_of(' ', i);
        if (next == npos || body[next] == ',' || body[next] == ')') continue;
        const std::size_t end = std::min(body.find_first_of(" ,)", next), body.size());
        noteReason(notes, body.substr(next, end - next), "expected ',' before " + quoted(body.substr(next, end - next)));
        return true;
    }
    if (body.empty() || body.front() != '(' || body.back() != ')') {
        noteReason(notes, body, "a literal is written l(value) or l(x, y, z, w)");
        return true;
    }
    if (commas != 0 && commas != 3) {
        noteReason(notes, body, "a literal has one or four values, not " + std::to_string(commas + 1));
        return true;
    }
    return false;
}

// "l(1.0, 2.0, 3.0, 4.0)" and "l(0.5)", after the "l".
void encodeLiteral(std::string_view body, std::uint32_t& token, TokenList& tokens, NoteScope* notes) {
    const bool fourValues = findChar(body, ',') != npos;
    // Once its shape is told, what its values read as is no news.
    if (notes && noteLiteralShape(body, notes)) notes = nullptr;
    token = withExtendedOf(operandToken(fourValues ? componentsFour : componentsOne, operandImmediate32), token);
    if (!body.empty() && body.front() == '(') body.remove_prefix(1);
    if (!fourValues) {
        if (!body.empty()) body.remove_suffix(1);
        tokens.push_back(parseImmediateText(body, notes));
        return;
    }
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = findChar(body, ',', pos);
        tokens.push_back(parseImmediateText(body.substr(pos, comma == npos ? npos : comma - pos), notes));
        pos = comma == npos ? body.size() : comma + 1;
        if (pos < body.size() && body[pos] == ' ') ++pos;
    }
    const std::size_t close = findChar(body, ')', pos);
    tokens.push_back(parseImmediateText(body.substr(pos, close == npos ? npos : close - pos), notes));
}

// "d(1.500000l, 0.000000l)" after the "d": one double (two words, low
// word first) or two (four words).
void encodeDoubleLiteral(std::string_view body, std::uint32_t& token, TokenList& tokens) {
    if (!body.empty() && body.front() == '(') body.remove_prefix(1);
    const bool twoValues = findChar(body, ',') != npos;
    token = withExtendedOf(operandToken(twoValues ? componentsFour : componentsOne, operandImmediate64), token);
    std::size_t pos = 0;
    for (int i = 0; i < (twoValues ? 2 : 1); ++i) {
        const auto bits = std::bit_cast<std::uint64_t>(parseDoubleText(body.substr(pos)));
        tokens.push_back(std::uint32_t(bits));
        tokens.push_back(std::uint32_t(bits >> 32));
        const std::size_t comma = findChar(body, ',', pos);
        pos = comma == npos ? body.size() : comma + 1;
    }
}

// "r0.xyzw", "s0", "t3", "u1", "g0", "m0": one immediate index; "t[r0.x + 1]"
// and the like: a register picked by a relative index.
void encodeSingleIndex(std::string_view text, std::uint32_t& token, bool isDestination, TokenList& tokens,
                       NoteScope* notes) {
    const std::uint32_t type = text.empty() ? operandTemp : singleIndexType(text.front());
    const std::string_view rest = text.empty() ? text : text.substr(1);
    if (notes && !text.empty() && !rest.starts_with('[')) {
        if (type == operandTemp && text.front() != 'r') {
            noteReason(notes, before(text, '.'), "unknown register type " + quoted(before(text, '.')));
        } else {
            noteRegisterNumber(before(text, '.'), before(rest, '.'), notes);
        }
    }
    token = withExtendedOf(operandToken(componentsFour, type, 1), token);
    if (!rest.empty() && rest.front() == '[') {
        encodeBracketed(rest, token, false, isDestination, tokens, notes);
        return;
    }
    tokens.push_back(leadingInteger(before(rest, '.')));
    applyComponentSelection(after(rest, '.'), token, isDestination, notes);
}

// The register type whose whole name is `name` ("vThreadID", "oDepthGE",
// "vInnerCoverage"), or `noWholeName`. A whole name is the longest match a
// text has: it beats the one-letter prefix ("v", "o") it begins with.
constexpr std::uint32_t noWholeName = ~0u;

std::uint32_t wholeNameType(std::string_view name) {
    for (std::uint32_t type = 0; type < registerNameCount; ++type) {
        const RegisterName& row = registerNames[type];
        if (row.indices == 0 && row.prefix == name && type != operandImmediate32 && type != operandImmediate64) {
            return type;
        }
    }
    return noWholeName;
}

// The operand token of a whole-name register: four components with the
// letters after its ".", or its row's components without them.
std::uint32_t wholeNameToken(std::uint32_t type, std::string_view text, bool isDestination, NoteScope* notes) {
    const Bare bare = registerNames[type].bare;
    std::uint32_t token = operandToken(componentsFour, type);
    if (bare == Bare::computed || findChar(text, '.') != npos) {
        applyComponentSelection(after(text, '.'), token, isDestination, notes);
        return token;
    }
    return operandToken(bare == Bare::one ? componentsOne : componentsNone, type);
}

// "r0.xyzw {min16f}", "r1.x {def32 as min16f}": the operand's own precision
// is the first name of the note. Returns the text before the note.
std::string_view takePrecisionNote(std::string_view text, std::uint32_t& precision) {
    const std::size_t open = text.rfind('{');
    if (open == npos) return text;
    const std::string_view note = text.substr(open + 1, text.size() - open - 2);
    const std::string_view name = note.substr(0, findChar(note, ' '));
    if (const Keyword* row = findKeyword(minPrecisions, name)) precision = row->value;
    return text.substr(0, open > 0 && text[open - 1] == ' ' ? open - 1 : open);
}

// A plain loop: the prefixes are a few characters, too short to be worth a
// call of memcmp, which is what starts_with becomes for a runtime length.
bool startsWith(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (text[i] != prefix[i]) return false;
    }
    return true;
}

}  // namespace

void applyComponentSelection(std::string_view components, std::uint32_t& token, bool isDestination,
                             NoteScope* notes) {
    if (notes) noteComponents(components, isDestination, notes);
    if (!isDestination) {
        switch (components.size()) {
            case 0:
                token = Operand::components.set(Operand::selectionMode.set(token, selectionMask), componentsNone);
                return;
            case 4:
                // The letters are added to what the selection holds; every
                // caller hands over an empty one.
                token = Operand::selectionMode.set(token, selectionSwizzle);
                for (unsigned i = 0; i < 4; ++i) {
                    const int n = componentNumber(components[i]);
                    token |= swizzleComponent(i).make(std::uint32_t(n < 0 ? 0 : n));
                }
                return;
            case 1: {
                token = Operand::selectionMode.set(token, selectionSelect1);
                const int n = componentNumber(components[0]);
                if (n >= 0) token = Operand::selection.set(token, std::uint32_t(n));
                return;
            }
            default:
                break;  // two or three letters: a mask, as for a destination
        }
    }
    token = Operand::selectionMode.set(token, selectionMask);
    std::size_t i = 0;
    for (unsigned c = 0; c < 4; ++c) {
        if (i < components.size() && components[i] == componentLetters[c]) {
            token = maskComponent(c).set(token, 1);
            ++i;
        }
    }
}

std::size_t appendOperand(std::string_view text, bool isDestination, TokenList& tokens, NoteScope* notes) {
    const std::size_t start = tokens.size();
    if (text.empty()) noteReason(notes, text, "missing operand");
    // Notes after the operand: its precision ("{min16f}", "{def32 as min16f}"),
    // then a 5.1 index that may differ between the threads of a wave.
    const bool nonUniform = text.ends_with(nonUniformNote);
    if (nonUniform) text.remove_suffix(nonUniformNote.size());
    std::uint32_t precision = 0;
    if (!text.empty() && text.back() == '}') text = takePrecisionNote(text, precision);
    if (const std::uint32_t number = leadingInteger(text); number != 0) {
        tokens.push_back(number);
        return 1;
    }

    std::uint32_t modifier = modifierNone;
    if (startsWith(text, "-")) {
        text.remove_prefix(1);
        modifier |= modifierNegate;
    }
    if (startsWith(text, "|")) {
        text.remove_prefix(1);
        if (!text.empty()) text.remove_suffix(1);
        modifier |= modifierAbsolute;
    }
    // The operand token's place, then the modifier token; the operand token
    // is written once its form is known.
    tokens.push_back(0);
    const bool extended = modifier != modifierNone || precision != 0 || nonUniform;
    if (extended) {
        tokens.push_back(makeExtendedOperandToken(extendedOperandModifier,
                                                  ExtendedOperandToken::nonUniform.make(nonUniform ? 1 : 0) |
                                                      ExtendedOperandToken::minPrecision.make(precision) |
                                                      ExtendedOperandToken::modifier.make(modifier)));
    }
    std::uint32_t token = Operand::extended.set(operandToken(componentsFour, operandTemp), extended ? 1 : 0);
    auto finish = [&](std::uint32_t value) {
        tokens[start] = withExtendedOf(value, token);
        return tokens.size() - start;
    };

    // The two commonest forms first: no name, register word or prefix below
    // begins like a temporary ("r12.xyzw") or a literal ("l(1.0)").
    if (text.size() >= 2 && text[0] == 'r' && text[1] >= '0' && text[1] <= '9') {
        encodeSingleIndex(text, token, isDestination, tokens, notes);
        return finish(token);
    }
    if (text.size() >= 2 && text[0] == 'l' && text[1] == '(') {
        encodeLiteral(text.substr(1), token, tokens, notes);
        return finish(token);
    }
    // A subroutine's label: "l3", no components unless letters follow.
    if (text.size() >= 2 && text[0] == 'l' && text[1] >= '0' && text[1] <= '9') {
        tokens.push_back(leadingInteger(before(text.substr(1), '.')));
        std::uint32_t label = operandToken(componentsFour, operandLabel, 1);
        if (findChar(text, '.') == npos) return finish(operandToken(componentsNone, operandLabel, 1));
        applyComponentSelection(after(text, '.'), label, isDestination, notes);
        return finish(label);
    }

    if (const std::uint32_t type = wholeNameType(before(text, '.')); type != noWholeName) {
        return finish(wholeNameToken(type, text, isDestination, notes));
    }
    if (encodeRangedRegister(text, token, isDestination, tokens, notes)) return finish(token);

    struct Prefix {
        std::uint32_t type;
        bool inputForm = false;  // may be written with two bracketed indices
        std::size_t minimumLength = 0;
    };
    // Tested in this order, a longer prefix before any it begins with; the
    // control points only with something after their prefix.
    static constexpr Prefix prefixes[] = {
        {operandImmediateConstantBuffer},
        {operandConstantBuffer},
        {operandIndexableTemp},
        {operandOutput},
        {operandInputControlPoint, true, 5},
        {operandOutputControlPoint, true, 5},
        {operandInputPatchConstant, true},
        {operandInput, true},
        {operandThisPointer},
        {operandFunctionBody},
        {operandFunctionTable},
        {operandInterface},
        {operandFunctionInput},
        {operandFunctionOutput},
    };
    for (const Prefix& prefix : prefixes) {
        const RegisterName& row = registerNames[prefix.type];
        std::string_view name = row.prefix;
        if (!startsWith(text, name)) {
            // The declaration's spelling of a constant buffer, "CB0[4]".
            if (prefix.type != operandConstantBuffer || !startsWith(text, constantBufferDeclarationPrefix)) continue;
            name = constantBufferDeclarationPrefix;
        }
        if (text.size() < prefix.minimumLength) continue;
        token = Operand::indexDimension.set(Operand::type.set(token, prefix.type), row.indices);
        if (notes && findChar(text, '[') == npos) {
            noteRegisterNumber(before(text, '.'), before(text.substr(name.size()), '.'), notes);
        }
        encodeBracketed(text.substr(name.size()), token, prefix.inputForm, isDestination, tokens, notes);
        // Written without letters, a register that has no components.
        if (row.bare == Bare::none && findChar(text, '.') == npos) {
            token = Operand::selection.set(Operand::selectionMode.set(Operand::components.set(token, componentsNone), 0), 0);
        }
        return finish(token);
    }
    if (startsWith(text, registerPrefix(operandImmediate32))) {
        encodeLiteral(text.substr(1), token, tokens, notes);
    } else if (startsWith(text, "d(")) {
        encodeDoubleLiteral(text.substr(1), token, tokens);
    } else {
        encodeSingleIndex(text, token, isDestination, tokens, notes);
    }
    return finish(token);
}

TokenList encodeOperand(std::string text, bool isDestination) {
    TokenList tokens;
    appendOperand(text, isDestination, tokens);
    return tokens;
}

}  // namespace tpfasm
