#include "assembler/encode_line.h"

#include <algorithm>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>

#include "assembler/encode_declaration.h"
#include "assembler/encode_notes.h"
#include "assembler/encode_operand.h"
#include "assembler/instruction_tables.h"
#include "assembler/keyword_lookups.h"
#include "assembler/line_context.h"
#include "assembler/text_integer.h"
#include "format/keywords.h"
#include "format/register_names.h"
#include "format/opcode_table.h"
#include "format/declaration_values.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/token_fields.h"

namespace tpfasm {

namespace {

using namespace format;

constexpr std::size_t npos = std::string::npos;

constexpr std::string_view uintSuffix = keywordText(resinfoReturnTypes, resinfoUint);
constexpr std::string_view rcpFloatSuffix = keywordText(resinfoReturnTypes, resinfoRcpFloat);

bool contains(std::string_view text, std::string_view part) { return text.find(part) != npos; }

// "[precise]" marks every component; "[precise(y,z)]" and the like the
// components it names. The marker leaves the line.
bool takePrecise(std::pmr::string& line, std::uint32_t& controls, NoteScope* notes) {
    const std::size_t start = line.find(preciseMarker);
    if (start == npos) return false;
    const std::size_t close = line.find(']', start);
    const std::size_t end = close == npos ? line.size() : close + 1;
    const std::string_view marker = std::string_view(line).substr(start, end - start);
    std::uint32_t components = 0xF;
    if (marker.size() != preciseMarker.size() + 1 || marker.back() != ']') {  // not "[precise]"
        components = 0;
        for (unsigned i = 0; i < 4; ++i) {
            if (marker.find(componentLetters[i]) != npos) components |= 1u << i;
        }
    }
    controls = InstructionControls::precise.make(components);
    line.erase(start, end - start);
    if (notes) notes->erased(start, end - start);
    return true;
}

// "printf "..."" and "errorf "...", r0.x".
bool isShaderMessage(std::string_view line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == npos) return false;
    line.remove_prefix(start);
    for (const Keyword& kind : shaderMessageKinds) {
        if (line.starts_with(kind.text) && line.size() > kind.text.size() && line[kind.text.size()] == ' ') return true;
    }
    return false;
}

bool takeSuffix(std::pmr::string& line, std::string_view suffix, NoteScope* notes) {
    const std::size_t at = line.find(suffix);
    if (at == npos) return false;
    line.erase(at, suffix.size());
    if (notes) notes->erased(at, suffix.size());
    return true;
}

// A register or literal stands where an instruction has an operand; a
// bare number there is read as a number, which no operand is.
void noteInstructionOperand(std::string_view text, NoteScope* notes) {
    if (!text.empty() && leadingInteger(text) != 0) {
        noteReason(notes, text, "a number is not an operand: a literal is written l(" + std::string(text) + ")");
    }
}

// Operands from piece `first` on; the first `destinations` of them are
// destinations. Returns their token count.
std::size_t appendOperands(const LineContext& line, std::size_t first, int count, int destinations,
                           TokenList& tokens) {
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) {
        const std::string_view text = line.piece(first + std::size_t(i));
        if (line.notes && !line.name.starts_with("dcl_")) noteInstructionOperand(text, line.notes);
        total += appendOperand(text, i < destinations, tokens, line.notes);
    }
    return total;
}

// The word some instructions carry after their operands that the listing
// does not show; returns how many words were appended.
std::size_t appendUnshownWord(const OpcodeInfo& info, bool hasOffsets, std::uint32_t dimension, TokenList& tokens) {
    if (!carriesUnshownWord(info, hasOffsets, dimension)) return 0;
    tokens.push_back(info.unshownWord);
    return 1;
}

void encodeTableInstruction(const LineContext& line, const InstructionEntry& entry, bool saturate, bool test,
                            TokenList& tokens) {
    tokens.push_back(0);
    std::size_t n = appendOperands(line, 1, entry.operandCount, entry.destinationCount, tokens);
    if (entry.opcode == opSamplePos && !line.piece(2).starts_with(registerPrefix(operandRasterizer))) {
        tokens.push_back(0);
        ++n;
    }
    n += appendUnshownWord(opcodeInfo(entry.opcode), false, dimensionUnknown, tokens);
    std::uint32_t token = makeOpcodeToken(entry.opcode, 1 + n, line.controls);
    if (saturate) token = InstructionControls::saturate.set(token, 1);
    if (test || entry.testNonZero) token = InstructionControls::testNonZero.set(token, 1);
    tokens[0] = token;
}

// The parenthesised groups of a sampling or loading instruction, each in
// its place: the texel offsets of "_aoffimmi", the dimension and return
// types of "_indexable"; `pieces` is how many pieces after the name they
// take.
struct ExtendedGroups {
    std::string_view offsets, dimension, types;
    std::size_t pieces = 0;
};

// The groups where the name puts them: "_aoffimmi" first, then the two of
// "_indexable", whatever the pieces hold.
ExtendedGroups groupsByPosition(const LineContext& line, int bits) {
    ExtendedGroups g;
    if (bits & 1) g.offsets = line.piece(++g.pieces);
    if (bits & 2) {
        g.dimension = line.piece(++g.pieces);
        g.types = line.piece(++g.pieces);
    }
    return g;
}

// The groups after the name by what each holds, in any order: newer
// releases print "sample_l_aoffimmi_indexable(0,-1,0)(texture2d)(float,...)",
// older ones the same groups after "sample_l_indexable", release 9.29
// "sample(0,-3,0)". Nothing when a group is of no known kind or a kind
// comes twice.
std::optional<ExtendedGroups> groupsByContent(const LineContext& line) {
    ExtendedGroups g;
    for (std::size_t i = 1; i <= 3 && line.piece(i).starts_with('('); ++i) {
        const std::string_view group = line.piece(i);
        std::string_view* slot = nullptr;
        switch (groupKind(group)) {
            case GroupKind::offsets: slot = &g.offsets; break;
            case GroupKind::dimension: slot = &g.dimension; break;
            case GroupKind::returnTypes: slot = &g.types; break;
            case GroupKind::unknown: return std::nullopt;
        }
        if (!slot->empty()) return std::nullopt;
        *slot = group;
        g.pieces = i;
    }
    return g;
}

int variantBitsOf(const ExtendedGroups& g) {
    return (g.offsets.empty() ? 0 : 1) | (g.dimension.empty() && g.types.empty() ? 0 : 2);
}

// "_aoffimmi(u,v,w)" gives a texel-offset token, "_indexable(dim)(types)"
// a resource-dimension and a return-type token. The length counts every
// extended token the name calls for, even one whose group is not known.
void encodeVariantInstruction(const LineContext& line, const VariantEntry& entry, const ExtendedGroups& groups,
                              TokenList& tokens) {
    const int bits = entry.variantBits;
    tokens.push_back(0);
    // The texel offsets come first; another token follows them when the
    // name is "_indexable" too.
    if (bits & 1) {
        tokens.push_back(parseTexelOffsets(groups.offsets, makeExtendedOpcodeToken(extendedOpcodeSampleControls, 0,
                                                                                   (bits & 2) != 0)));
    }
    std::uint32_t dimension = dimensionUnknown;
    if (bits & 2) {
        const std::string_view group = groups.dimension;
        if (const auto dim = resourceDimensionToken(group)) {
            tokens.push_back(*dim);
            dimension = ResourceDimensionToken::dimension.get(*dim);
        }
        // "(structured_buffer, stride=N)": the stride starts at character 27.
        if (contains(group, strideLabel.substr(0, strideLabel.size() - 1))) {
            constexpr std::size_t strideAt = 27;
            const std::string_view stride =
                group.size() > strideAt ? group.substr(strideAt, group.size() - 1 - strideAt) : std::string_view();
            tokens.push_back(structuredBufferToken(leadingInteger(stride)));
        }
        if (const auto types = resourceReturnTypeToken(groups.types)) tokens.push_back(*types);
    }
    std::size_t n = appendOperands(line, groups.pieces + 1, entry.operandCount, entry.destinationCount, tokens);
    n += appendUnshownWord(opcodeInfo(entry.opcode), (bits & 1) != 0, dimension, tokens);
    tokens[0] = OpcodeToken::extended.set(makeOpcodeToken(entry.opcode, std::size_t(bits) + 1 + n, line.controls), 1);
}

// A name with groups after it, read by what the groups hold: the variant
// of `base` that the name's own suffixes (`nameBits`) and the groups call
// for. False, with nothing encoded, when the groups are fewer than the
// name calls for or no such variant exists.
bool encodeByGroups(const LineContext& line, std::string_view base, int nameBits, TokenList& tokens) {
    const std::optional<ExtendedGroups> groups = groupsByContent(line);
    if (!groups || groups->pieces < groupsByPosition(line, nameBits).pieces) return false;
    const int bits = nameBits | variantBitsOf(*groups);
    std::string name(base);
    if (bits & 1) name += offsetsSuffix;
    if (bits & 2) name += indexableSuffix;
    const VariantEntry* entry = lookupVariant(name);
    if (entry == nullptr) return false;
    encodeVariantInstruction(line, *entry, *groups, tokens);
    return true;
}

// The name without the variant suffixes it ends with.
std::string_view variantBase(std::string_view name, int bits) {
    if ((bits & 2) && name.ends_with(indexableSuffix)) name.remove_suffix(indexableSuffix.size());
    if ((bits & 1) && name.ends_with(offsetsSuffix)) name.remove_suffix(offsetsSuffix.size());
    return name;
}

// The compiled samplepos of a resource (not of the rasterizer) carries a
// zero word after its operands that the listing does not show; otherwise
// it is a plain instruction of three operands.
void encodeSamplePos(const LineContext& line, bool saturate, bool test, TokenList& tokens) {
    const OpcodeInfo& info = opcodeInfo(opSamplePos);
    const InstructionEntry entry{info.operandCount, opSamplePos, int(assembledDestinationCount(info))};
    encodeTableInstruction(line, entry, saturate, test, tokens);
}

void encodeSync(const LineContext& line, TokenList& tokens) {
    tokens.push_back(makeOpcodeToken(opSync, 1, SyncControls::flags.make(std::uint32_t(lookupSyncFlags(line.piece(0))))));
}

// Only a UAV destination ("u1", in 5.1 "U0[1]") has an encoding; any other first operand gives
// no tokens, so that the line shows up as one that was not encoded.
void encodeStoreUavTyped(const LineContext& line, TokenList& tokens) {
    if (!line.piece(1).starts_with('u') && !line.piece(1).starts_with('U')) return;
    tokens.push_back(0);
    const std::size_t n = appendOperands(line, 1, 3, 1, tokens);
    tokens[0] = makeOpcodeToken(opStoreUavTyped, 1 + n, line.controls);
}

// The stream instructions take their one operand as a source and no
// suffix bits.
constexpr std::uint32_t streamOpcodes[] = {opEmitStream, opCutStream, opEmitThenCutStream};

// UAV declarations name their globally-coherent and rasterizer-ordered
// flags as suffixes ("dcl_uav_typed_texture2d_glc", "dcl_uav_raw_rov"):
// the name without them, the flags added to the controls. False when the
// name carries neither.
bool takeUavFlags(LineContext& line) {
    if (!line.name.starts_with("dcl_uav")) return false;
    bool taken = false;
    if (line.name.ends_with(rasterizerOrderedSuffix)) {
        line.name.remove_suffix(rasterizerOrderedSuffix.size());
        line.controls = UavControls::rasterizerOrdered.set(line.controls, 1);
        taken = true;
    }
    if (line.name.ends_with(globallyCoherentSuffix)) {
        line.name.remove_suffix(globallyCoherentSuffix.size());
        line.controls = UavControls::globallyCoherent.set(line.controls, 1);
        taken = true;
    }
    return taken;
}

bool encodeStream(const LineContext& line, TokenList& tokens) {
    for (const std::uint32_t opcode : streamOpcodes) {
        if (line.name != opcodeInfo(opcode).name) continue;
        tokens.push_back(0);
        const std::size_t n = appendOperand(line.piece(1), false, tokens, line.notes);
        tokens[0] = makeOpcodeToken(opcode, 1 + n, line.controls);
        return true;
    }
    return false;
}

// Every program prefix is two letters and '_' ("ps_"): a name without '_'
// in third place begins with none, so is neither the shader-model line nor
// a hull-shader phase marker ("hs_fork_phase").
constexpr bool prefixesEndInThird() {
    for (const Keyword& prefix : programPrefixes) {
        if (prefix.text.size() != 3 || prefix.text[2] != '_') return false;
    }
    return true;
}
static_assert(prefixesEndInThird());

bool mayBeginWithProgramPrefix(std::string_view name) { return name.size() >= 3 && name[2] == '_'; }

void dispatch(const LineContext& line, bool saturate, bool test, TokenList& tokens) {
    if (mayBeginWithProgramPrefix(line.name)) {
        if (const auto opcode = phaseMarkerOpcode(line.name)) {
            tokens.push_back(makeOpcodeToken(*opcode, 1, line.controls));
            return;
        }
        if (const auto version = versionToken(line.name)) {
            tokens.push_back(*version);
            return;
        }
    }
    const std::string_view piece0 = line.piece(0);
    if (piece0.starts_with(opcodeInfo(opSync).name)) return encodeSync(line, tokens);
    if (piece0 == opcodeInfo(opStoreUavTyped).name) return encodeStoreUavTyped(line, tokens);
    if (line.name == opcodeInfo(opSamplePos).name) return encodeSamplePos(line, saturate, test, tokens);
    if (const InstructionEntry* entry = lookupInstruction(line.name)) {
        // Release 9.29 writes offsets after a plain name: "sample(0,-3,0)".
        if (line.piece(1).starts_with('(')) {
            if (encodeByGroups(line, line.name, 0, tokens)) return;
            if (const VariantEntry* offsets = lookupVariant(std::string(line.name) + std::string(offsetsSuffix)))
                return encodeVariantInstruction(line, *offsets, groupsByPosition(line, 1), tokens);
        }
        return encodeTableInstruction(line, *entry, saturate, test, tokens);
    }
    if (const VariantEntry* entry = lookupVariant(line.name)) {
        const int bits = entry->variantBits;
        if (encodeByGroups(line, variantBase(line.name, bits), bits, tokens)) return;
        return encodeVariantInstruction(line, *entry, groupsByPosition(line, bits), tokens);
    }
    if (encodeStream(line, tokens)) return;
    if (encodeDeclaration(line, tokens)) return;
    LineContext unflagged = line;
    if (takeUavFlags(unflagged)) return dispatch(unflagged, saturate, test, tokens);
    noteReason(line.notes, piece0, "unknown instruction " + quoted(line.name));
}

// The line's encoding, the reasons noted in `notes` (unless none).
TokenList encodeNoted(std::string_view original, NoteScope* notes) {
    if (auto fixed = lookupFixedLine(original)) return std::move(*fixed);

    // The modifiers are read off the whole line, each at its first
    // occurrence, before the line is split; they are cut from a copy. The
    // copy and the list of pieces are made in room on the stack, which
    // holds those of every ordinary line: no allocation for them.
    std::byte room[4096];
    std::pmr::monotonic_buffer_resource arena(room, sizeof room);
    std::pmr::string line(original, &arena);
    // A gathered block's lines are joined by line feeds, which separate
    // its pieces as blanks do: a row written without indentation would
    // otherwise stick to the end of the row before it.
    if (original.find('\n') != npos) std::replace(line.begin(), line.end(), '\n', ' ');
    LineContext context;
    context.notes = notes;
    // Every suffix marker starts with '_'; a line without one (most
    // operand-only arithmetic) skips those searches. Cutting "[precise...]"
    // never brings a '_' in, so the answer holds after the cut too.
    // A shader message's text is its writer's: no modifier is read off it.
    const bool message = isShaderMessage(original);
    const bool hasUnderscore = !message && original.find('_') != npos;
    if (!message && original.find('[') != npos) takePrecise(line, context.controls, notes);
    // Each of these sets the controls as a whole: "_uint" after a precise
    // marker leaves only the return type.
    constexpr std::uint32_t uintControls = InstructionControls::returnType.make(resinfoUint);
    if (hasUnderscore && takeSuffix(line, uintSuffix, notes)) context.controls = uintControls;
    if (hasUnderscore && takeSuffix(line, rcpFloatSuffix, notes))
        context.controls = InstructionControls::returnType.make(resinfoRcpFloat);

    if (notes) notes->setBuffer(line);
    PieceViews pieces(&arena);
    pieces.reserve(32);
    splitAssemblyLine(std::string_view(line), pieces);
    context.text = line;
    context.pieces = pieces;
    std::string_view name = pieces[0];
    if (name == opcodeInfo(opSampleInfo).name && context.controls == uintControls)
        context.controls = InstructionControls::returnType.make(sampleinfoUint);
    if (hasUnderscore && contains(line, counterSuffix)) {
        name = name.substr(0, name.find(counterSuffix));
        context.controls = UavControls::hasCounter.make(1);
    }
    const bool test = contains(name, testNonZeroSuffix);
    const bool saturate = contains(name, saturateSuffix);
    if (saturate) name = name.substr(0, name.find(saturateSuffix));
    context.name = name;

    // A 5.1 range declaration ends in ", space=N": the space is the last
    // word of the declaration, after whatever the rest of the line gives.
    const bool hasSpace = !message && pieces.size() > 1 && pieces.back().starts_with(format::registerSpaceKeyword);
    if (hasSpace) context.pieces = context.pieces.first(pieces.size() - 1);

    TokenList tokens;
    tokens.reserve(16);
    dispatch(context, saturate, test, tokens);
    if (hasSpace && !tokens.empty()) {
        tokens.push_back(leadingInteger(pieces.back().substr(format::registerSpaceKeyword.size())));
        tokens[0] = OpcodeToken::length.set(tokens[0], OpcodeToken::length.get(tokens[0]) + 1);
    }
    return tokens;
}

}  // namespace

TokenList encodeLine(std::string line) { return encodeNoted(line, nullptr); }

TokenList encodeLineView(std::string_view line) { return encodeNoted(line, nullptr); }

ExplainedLine encodeLineExplained(std::string_view line) {
    ExplainedLine out;
    NoteScope scope(line);
    out.tokens = encodeNoted(line, &scope);
    out.notes = scope.take();
    return out;
}

}  // namespace tpfasm
