#include "assembler/encode_declaration.h"

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "assembler/encode_interfaces.h"
#include "assembler/encode_operand.h"
#include "assembler/encode_shader_message.h"
#include "assembler/keyword_lookups.h"
#include "assembler/parse_immediate.h"
#include "assembler/text_integer.h"
#include "format/declaration_values.h"
#include "format/keywords.h"
#include "format/opcode_table.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;

constexpr std::size_t npos = std::string_view::npos;

constexpr std::uint32_t phaseMarkers[] = {opHsDecls, opHsForkPhase, opHsJoinPhase, opHsControlPointPhase};

enum class Rule {
    operand,                // opcode token, then the operand (dcl_output, dcl_stream, dcl_maxout, ...)
    input,                  // dcl_input: a token without selection bits is decremented
    rawResource,            // fixed length 3
    typedResource,          // dimension in the controls, then the return types
    multisampleResource,    // also the sample count
    indexRange,             // operand, then the count
    temps,                  // the count alone
    structuredResource,     // operand, then the stride; fixed length 4
    sampler,                // sampler operand token, mode in the controls
    globalFlags,            // flags in the controls
    constantBuffer,         // access pattern in the controls
    systemValue,            // operand, then the system value
    inputPs,                // interpolation mode, operand from the last piece
    inputPsSgv,             // ... with a system value after it, constant by default
    inputPsSiv,             // ... with a system value after it
    indexableTemp,          // register, size and component count
    immediateConstantBuffer,
    keywordControls,        // piece 1 names the controls value
    controlPointCount,      // the count goes into the controls
    maxTessFactor,          // the literal's value without its operand token
    functionBody,           // class linkage: see encode_interfaces.h
    functionTable,
    interface,              // value 1: dynamically indexed
    interfaceCall,
    shaderMessage,          // printf, errorf: value is the message kind
};

struct Declaration {
    Rule rule;
    std::uint32_t opcode;
    std::uint32_t value = 0;  // resource dimension for the resource rules
    bool isDestination = false;
    std::span<const Keyword> keywords = {};
    // Where the keyword or the dimension goes in the opcode token.
    TokenField field = OpcodeToken::controls;
};

// The declarations read by name, each under the name the printer gives its
// opcode; the typed resources once per dimension their name takes.
constexpr Declaration declarationRows[] = {
    {Rule::input, opDclInput, 0, true},
    {Rule::operand, opDclOutput, 0, true},
    {Rule::rawResource, opDclResourceRaw},
    {Rule::indexRange, opDclIndexRange, 0, true},
    {Rule::temps, opDclTemps},
    {Rule::structuredResource, opDclResourceStructured},
    {Rule::sampler, opDclSampler},
    {Rule::globalFlags, opDclGlobalFlags},
    {Rule::constantBuffer, opDclConstantBuffer},
    {Rule::systemValue, opDclOutputSgv, 0, true},
    {Rule::systemValue, opDclOutputSiv, 0, true},
    {Rule::systemValue, opDclInputSiv, 0, true},
    {Rule::systemValue, opDclInputSgv, 0, true},
    {Rule::inputPs, opDclInputPs, 0, true},
    {Rule::inputPsSgv, opDclInputPsSgv, 0, true},
    {Rule::inputPsSiv, opDclInputPsSiv, 0, true},
    {Rule::indexableTemp, opDclIndexableTemp},
    {Rule::immediateConstantBuffer, opCustomData},
    {Rule::keywordControls, opDclTessPartitioning, 0, false, tessellatorPartitionings,
     TessellatorPartitioningControls::partitioning},
    {Rule::keywordControls, opDclTessOutputPrimitive, 0, false, tessellatorOutputPrimitives,
     TessellatorOutputControls::primitive},
    {Rule::keywordControls, opDclTessDomain, 0, false, tessellatorDomains, TessellatorDomainControls::domain},
    {Rule::operand, opDclStream},
    {Rule::keywordControls, opDclGsOutputPrimitiveTopology, 0, false, outputTopologies,
     OutputTopologyControls::topology},
    {Rule::controlPointCount, opDclOutputControlPointCount},
    {Rule::controlPointCount, opDclInputControlPointCount},
    {Rule::operand, opDclMaxOutputVertexCount},
    {Rule::keywordControls, opDclGsInputPrimitive, 0, false, inputPrimitives, InputPrimitiveControls::primitive},
    {Rule::maxTessFactor, opDclHsMaxTessFactor},
    {Rule::operand, opDclHsForkPhaseInstanceCount},
    {Rule::operand, opDclHsJoinPhaseInstanceCount},
    {Rule::functionBody, opDclFunctionBody},
    {Rule::functionTable, opDclFunctionTable},
    {Rule::interface, opDclInterface},
    {Rule::interface, opDclInterface, 1},
    {Rule::interfaceCall, opInterfaceCall},
    {Rule::shaderMessage, opCustomData, shaderMessageInfo},
    {Rule::shaderMessage, opCustomData, shaderMessageError},
};

struct DeclarationTable {
    std::vector<std::string> texts;
    std::unordered_map<std::string_view, Declaration> byName;
};

// "dcl_resource_texture2d": the opcode's name, "_", the dimension's.
std::string dimensionName(std::uint32_t opcode, const Keyword& dimension) {
    return std::string(opcodeInfo(opcode).name) + '_' + std::string(dimension.text);
}

// The name a row is read by: its opcode's, but for the custom-data blocks
// and the dynamically indexed interface.
std::string declarationName(const Declaration& row) {
    if (row.rule == Rule::immediateConstantBuffer) return std::string(immediateConstantBufferName);
    if (row.rule == Rule::shaderMessage) return std::string(keywordText(shaderMessageKinds, row.value));
    std::string name(opcodeInfo(row.opcode).name);
    if (row.rule == Rule::interface && row.value != 0) name += dynamicIndexedSuffix;
    return name;
}

DeclarationTable makeDeclarationTable() {
    DeclarationTable made;
    std::vector<Declaration> rows;
    for (const Declaration& row : declarationRows) {
        made.texts.push_back(declarationName(row));
        rows.push_back(row);
    }
    for (const Keyword& dimension : resourceDimensions) {
        const bool multisample =
            dimension.value == dimensionTexture2DMS || dimension.value == dimensionTexture2DMSArray;
        if (dimension.uses & inResourceDeclaration) {
            made.texts.push_back(dimensionName(opDclResource, dimension));
            rows.push_back({multisample ? Rule::multisampleResource : Rule::typedResource, opDclResource,
                            dimension.value, false, {}, ResourceControls::dimension});
        }
        if (dimension.uses & inUavDeclaration) {
            made.texts.push_back(dimensionName(opDclUavTyped, dimension));
            rows.push_back({Rule::typedResource, opDclUavTyped, dimension.value, false, {}, UavControls::dimension});
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) made.byName.emplace(made.texts[i], rows[i]);
    return made;
}

// Made on first use; the definition after it makes that happen during
// start-up (see the instruction tables).
const std::unordered_map<std::string_view, Declaration>& declarations() {
    static const DeclarationTable table = makeDeclarationTable();
    return table.byName;
}

[[maybe_unused]] const auto& declarationsAtStartUp = declarations();

// The sampler register as a declaration stores it: type sampler, no
// components, one immediate index.
constexpr std::uint32_t samplerDeclarationToken =
    OperandToken::type.make(operandSampler) | OperandToken::indexDimension.make(1);

// The sample count of "(8)", as "(%d)" reads it; 0 when it does not read.
std::uint32_t sampleCount(std::string_view group) {
    if (group.empty() || group.front() != '(') return 0;
    std::string_view rest = group.substr(1);
    std::size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || (rest[i] >= '\t' && rest[i] <= '\r'))) ++i;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
    if (i >= rest.size() || rest[i] < '0' || rest[i] > '9') return 0;
    return leadingInteger(rest);
}

// The input primitive of "patch1" ... "patch32", the patches of 1 to 32
// control points; 0 for any other text.
std::uint32_t patchPrimitive(std::string_view text) {
    if (!text.starts_with(patchPrimitivePrefix)) return 0;
    const std::string_view number = text.substr(patchPrimitivePrefix.size());
    if (number.empty() || number.size() > 2 || number.front() < '1' || number.front() > '9') return 0;
    for (char c : number) {
        if (c < '0' || c > '9') return 0;
    }
    const std::uint32_t n = leadingInteger(number);
    return n <= 32 ? primitiveControlPointPatch1 + n - 1 : 0;
}

std::string_view cutAt(std::string_view text, char c) { return text.substr(0, text.find(c)); }

// One row of four values per "{": pieces k-2, k-1 and k end at their first
// ",", piece k+1 at its first "}". The count token covers the opcode and
// count tokens and every value.
void encodeImmediateConstantBuffer(const LineContext& line, TokenList& tokens) {
    const std::size_t start = tokens.size();
    tokens.push_back(makeOpcodeToken(opCustomData, 0, CustomDataToken::dataClass.make(customDataImmediateConstantBuffer)));
    tokens.push_back(0);
    std::size_t rows = 0;
    for (std::size_t k = 5; k - 2 < line.pieces.size(); k += 5) {
        tokens.push_back(parseImmediateText(cutAt(line.piece(k - 2), ','), line.notes));
        tokens.push_back(parseImmediateText(cutAt(line.piece(k - 1), ','), line.notes));
        tokens.push_back(parseImmediateText(cutAt(line.piece(k), ','), line.notes));
        tokens.push_back(parseImmediateText(cutAt(line.piece(k + 1), '}'), line.notes));
        ++rows;
    }
    tokens[start + CustomDataBlock::lengthWord] = static_cast<std::uint32_t>(CustomDataBlock::headerWords + 4 * rows);
}

// "x0[16], 4": register number, size, component count.
void encodeIndexableTemp(const LineContext& line, TokenList& tokens) {
    std::string_view reg = line.piece(1);
    if (!reg.empty()) reg.remove_prefix(1);
    const std::size_t open = reg.find('[');
    std::string_view size = open == npos ? std::string_view() : reg.substr(open + 1);
    if (!size.empty()) size.remove_suffix(1);
    tokens.push_back(makeOpcodeToken(opDclIndexableTemp, 4, line.controls));
    tokens.push_back(leadingInteger(reg.substr(0, open)));
    tokens.push_back(leadingInteger(size));
    tokens.push_back(leadingInteger(line.piece(2)));
}

std::uint32_t globalFlags(const LineContext& line) {
    std::uint32_t flags = 0;
    for (std::size_t i = 1; i < line.pieces.size(); i += 2) {
        if (const Keyword* flag = findKeyword(format::globalFlags, line.pieces[i])) flags |= flag->value;
    }
    return GlobalFlagsControls::flags.make(flags);
}

// The opcode token goes first; its length is known once the operand is in.
struct Builder {
    TokenList& tokens;
    std::size_t start = tokens.size();
    NoteScope* notes = nullptr;

    Builder(TokenList& out, NoteScope* lineNotes) : tokens(out), notes(lineNotes) { tokens.push_back(0); }
    std::size_t operand(std::string_view text, bool isDestination) {
        return appendOperand(text, isDestination, tokens, notes);
    }
    std::size_t count() const { return tokens.size() - start - 1; }
    // `controls`: the control fields in their places.
    void finish(std::uint32_t opcode, std::uint32_t controls, std::size_t length) {
        tokens[start] = makeOpcodeToken(opcode, length, controls);
    }
};

void encodeRule(const Declaration& d, const LineContext& line, TokenList& tokens) {
    std::uint32_t controls = line.controls;
    const std::size_t pieceCount = line.pieces.size();
    // The operand of the pixel-shader inputs is counted from the end of the
    // line, never reaching back to the name.
    const std::size_t lastPiece = pieceCount > 2 ? pieceCount - 1 : 1;
    const std::size_t secondToLast = pieceCount > 3 ? pieceCount - 2 : 1;

    if (d.rule == Rule::immediateConstantBuffer) return encodeImmediateConstantBuffer(line, tokens);
    if (d.rule == Rule::indexableTemp) return encodeIndexableTemp(line, tokens);
    switch (d.rule) {
        case Rule::functionBody: return encodeFunctionBody(line, tokens);
        case Rule::functionTable: return encodeFunctionTable(line, tokens);
        case Rule::interface: return encodeInterface(line, d.value != 0, tokens);
        case Rule::interfaceCall: return encodeInterfaceCall(line, tokens);
        case Rule::shaderMessage: return encodeShaderMessage(line, d.value, tokens);
        default: break;
    }

    Builder b(tokens, line.notes);
    switch (d.rule) {
        case Rule::operand:
            b.operand(line.piece(1), d.isDestination);
            return b.finish(d.opcode, controls, 1 + b.count());
        case Rule::input: {
            b.operand(line.piece(1), true);
            // An input declared with no component selected is declared
            // with one component less.
            std::uint32_t& first = tokens[b.start + 1];
            const std::uint32_t components = OperandToken::components.get(first);
            if (OperandToken::selection.get(first) == 0 && components != componentsNone) {
                first = OperandToken::components.set(first, components - 1);
            }
            return b.finish(d.opcode, controls, 1 + b.count());
        }
        case Rule::rawResource:
            b.operand(line.piece(1), false);
            return b.finish(d.opcode, controls, 1 + b.count());
        case Rule::typedResource:
            b.operand(line.piece(2), false);
            lookupReturnType(line.piece(1), tokens);
            return b.finish(d.opcode, controls | d.field.make(d.value), 1 + b.count());
        case Rule::multisampleResource:
            b.operand(line.piece(3), false);
            lookupReturnType(line.piece(2), tokens);
            return b.finish(d.opcode,
                            d.field.make(d.value) | ResourceControls::sampleCount.make(sampleCount(line.piece(1))),
                            1 + b.count());
        case Rule::indexRange: {
            const std::size_t n = b.operand(line.piece(1), true);
            tokens.push_back(leadingInteger(line.piece(2)));
            return b.finish(d.opcode, controls, n + 2);
        }
        case Rule::temps:
            tokens.push_back(leadingInteger(line.piece(1)));
            return b.finish(d.opcode, controls, 2);
        case Rule::structuredResource:
            b.operand(line.piece(1), false);
            tokens.push_back(leadingInteger(line.piece(2)));
            return b.finish(d.opcode, controls, 1 + b.count());
        case Rule::sampler:
            b.operand(line.piece(1), false);
            // A 5.1 range ("S0[0:0]") keeps the token it was given.
            if (OperandToken::indexDimension.get(tokens[b.start + 1]) == 1) tokens[b.start + 1] = samplerDeclarationToken;
            if (pieceCount > 2) {
                if (const Keyword* mode = findKeyword(samplerModes, line.pieces[2])) {
                    controls = SamplerControls::mode.make(mode->value);
                }
            }
            return b.finish(d.opcode, controls, 1 + b.count());
        case Rule::globalFlags:
            return b.finish(d.opcode, globalFlags(line), 1);
        case Rule::constantBuffer:
            b.operand(line.piece(1), false);
            if (pieceCount > 2) {
                if (const Keyword* access = findKeyword(constantBufferAccess, line.pieces[2])) {
                    controls = ConstantBufferControls::accessPattern.make(access->value);
                }
            }
            return b.finish(d.opcode, controls, 1 + b.count());
        case Rule::systemValue:
            b.operand(line.piece(1), true);
            lookupSystemValue(line.piece(2), tokens);
            return b.finish(d.opcode, controls, 1 + b.count());
        case Rule::inputPs:
            b.operand(line.piece(lastPiece), true);
            controls = InputPsControls::interpolation.make(
                std::uint32_t(lookupInterpolation(line.piece(1), line.piece(2), line.piece(3), 0)));
            return b.finish(d.opcode, controls, 1 + b.count());
        case Rule::inputPsSgv:
        case Rule::inputPsSiv: {
            const bool isSgv = d.rule == Rule::inputPsSgv;
            b.operand(line.piece(secondToLast), true);
            if (!isSgv || pieceCount > 2) lookupSystemValue(line.piece(lastPiece), tokens);
            controls = InputPsControls::interpolation.make(
                std::uint32_t(lookupInterpolation(line.piece(1), line.piece(2), line.piece(3), isSgv ? 1 : 0)));
            return b.finish(d.opcode, controls, 1 + b.count());
        }
        case Rule::keywordControls:
            if (const Keyword* value = findKeyword(d.keywords, line.piece(1))) {
                controls = d.field.make(value->value);
            } else if (d.opcode == opDclGsInputPrimitive) {
                controls = d.field.make(patchPrimitive(line.piece(1)));
            }
            return b.finish(d.opcode, controls, 1);
        case Rule::controlPointCount: {
            b.operand(line.piece(1), false);
            controls = ControlPointCountControls::count.make(tokens[b.start + 1]);
            tokens.resize(b.start + 1);
            return b.finish(d.opcode, controls, 1);
        }
        case Rule::maxTessFactor:
            b.operand(line.piece(1), false);
            tokens.erase(tokens.begin() + std::ptrdiff_t(b.start + 1));
            return b.finish(d.opcode, controls, 1 + b.count());
        case Rule::immediateConstantBuffer:
        case Rule::indexableTemp:
        case Rule::functionBody:
        case Rule::functionTable:
        case Rule::interface:
        case Rule::interfaceCall:
        case Rule::shaderMessage:
            break;
    }
}

}  // namespace

std::optional<std::uint32_t> versionToken(std::string_view name) {
    if (name.size() < 3) return std::nullopt;
    const Keyword* type = findKeyword(programPrefixes, name.substr(0, 3));
    if (type == nullptr) return std::nullopt;
    // One character each: "ps_5_0" reads 5 at position 3 and 0 at position 5.
    auto digit = [&](std::size_t i) { return i < name.size() ? leadingInteger(name.substr(i, 1)) : 0u; };
    return VersionToken::programType.make(type->value) | VersionToken::major.make(digit(3)) |
           VersionToken::minor.make(digit(5));
}

std::optional<std::uint32_t> phaseMarkerOpcode(std::string_view name) {
    for (const std::uint32_t opcode : phaseMarkers) {
        if (opcodeInfo(opcode).name == name) return opcode;
    }
    return std::nullopt;
}

bool encodeDeclaration(const LineContext& line, TokenList& tokens) {
    const auto& table = declarations();
    const auto it = table.find(line.name);
    if (it == table.end()) return false;
    encodeRule(it->second, line, tokens);
    return true;
}

}  // namespace tpfasm
