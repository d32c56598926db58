// Every row of the shared tables both ways, through the instruction
// record: an instruction's words built from the row with representative
// operands are the row's record, which the one encoder turns back into
// the same words (and those into the same record), the disassembler
// prints, and the printed line assembles to again (its words decoded,
// the records compared field by field).
//
// A row the assembler does not read (its `assembly` column is `none`) must
// not come back: when an encoding for it is added, its column changes and
// the sweep holds it to the printer from then on.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/encode_line.h"
#include "disassembler/print_program.h"
#include "format/decode_instruction.h"
#include "format/encode_instruction.h"
#include "format/keywords.h"
#include "format/opcode_table.h"
#include "format/opcodes.h"
#include "format/operand_types.h"
#include "format/register_names.h"
#include "support/encoder_purity.h"

namespace tpfasm {
namespace {

using namespace format;

// The kind of program stands in the upper half, the major version from bit 4 and the minor in the
// lowest four bits, so 5.0 gives 0x50 there.
constexpr std::uint32_t versionPs50 = (programPixel << 16) | (5u << 4);
// The top bit of an opcode word or of an extended token says that another extended token follows.
constexpr std::uint32_t extendedBit = 0x80000000u;
// This and the next value are counted from the start of the control field, not of the word:
// opcodeWord moves them up by 11, so 1 << 2 ends in bit 13 and 1 << 7 in bit 18.
constexpr std::uint32_t saturateControl = 1u << 2;
constexpr std::uint32_t testNonZeroControl = 1u << 7;

constexpr std::uint32_t opcodeWord(std::uint32_t opcode, std::size_t length, std::uint32_t controls = 0) {
    // The opcode takes the low 11 bits, the controls the next 13, and the length starts at bit 24.
    // The length counts this word too and must stay below 128, or it would run into the extended
    // bit. Opcode 1 with 5 words gives 0x05000001.
    return opcode | ((controls & 0x1FFFu) << 11) | (std::uint32_t(length) << 24);
}

// One-index registers: a write mask, a swizzle, or no components.
TokenList masked(std::uint32_t type, std::uint32_t index, std::uint32_t mask) {
    // The mask has one bit for each component from bit 4, x lowest: 0x3 is xy. The 1 at bit 20
    // says that one index follows, and that index is the second word.
    return {componentsFour | (mask << 4) | (type << 12) | (1u << 20), index};
}
TokenList swizzled(std::uint32_t type, std::uint32_t index, std::uint32_t swizzle) {
    // Differs from a masked operand in the selection mode and in the eight swizzle bits, two for
    // each component.
    return {componentsFour | (selectionSwizzle << 2) | (swizzle << 4) | (type << 12) | (1u << 20), index};
}
// The component count stays 0, so the operand prints as a register name and number without a
// suffix.
TokenList bare(std::uint32_t type, std::uint32_t index) { return {(type << 12) | (1u << 20), index}; }
// No index count here: the word after the token is the value itself.
TokenList literal(std::uint32_t value) { return {componentsOne | (operandImmediate32 << 12), value}; }

// Two bits for each target component, x lowest: y, z, x, w are 1, 2, 0, 3, which gives 0xC9. It
// differs from the plain order xyzw, 0xE4, so a swizzle that gets lost on the way shows.
constexpr std::uint32_t swizzleYzxw = 1u | (2u << 2) | (0u << 4) | (3u << 6);
constexpr std::uint32_t float4Types = 0x5555;  // (float,float,float,float)

// One instruction: the opcode word (its length filled in), then the rest.
TokenList instruction(std::uint32_t opcode, std::uint32_t controls, std::initializer_list<TokenList> parts,
                      bool extended = false) {
    // The first word is a placeholder, so that size() counts it; it is written when the parts are
    // in and the length is known. A masked register and one plain word make 1 + 2 + 1 = 4.
    TokenList words{0};
    for (const TokenList& part : parts) words.insert(words.end(), part.begin(), part.end());
    words[0] = opcodeWord(opcode, words.size(), controls) | (extended ? extendedBit : 0);
    return words;
}

struct Sample {
    std::string what;
    TokenList words;
    // `differs` for a keyword row the assembler does not read
    // (`printedOnly`): its line must not come back, until the row's column
    // says it does. Such a row of value 0 may: an unread word stores 0.
    enum Expect { same, differs, either } expect = same;
};

std::string hex(const TokenList& words) {
    std::ostringstream out;
    out << std::hex;
    for (const std::uint32_t word : words) out << " 0x" << word;
    return out.str();
}

// The first field in which two records differ, "" when none: what a
// record keeps of an instruction, not where it was decoded from.
std::string recordDifference(const Instruction& a, const Instruction& b) {
    std::ostringstream out;
    out << std::hex;
    const auto differs = [&](const char* field, auto x, auto y) {
        if (x == y) return false;
        out << field << " 0x" << std::uint64_t(x) << " against 0x" << std::uint64_t(y);
        return true;
    };
    const auto operandDiffers = [&](const char* which, unsigned n, const Operand& x, const Operand& y) {
        out << which << " " << n << " ";
        if (differs("token", x.token, y.token) || differs("type", x.type, y.type) ||
            differs("components", x.components, y.components) ||
            differs("selection mode", x.selectionMode, y.selectionMode) ||
            differs("selection", x.selection, y.selection) || differs("modifier", x.modifier, y.modifier) ||
            differs("precision", x.minPrecision, y.minPrecision) || differs("nonuniform", x.nonUniform, y.nonUniform) ||
            differs("index dimension", x.indexDimension, y.indexDimension) ||
            differs("values", x.valueCount, y.valueCount)) {
            return true;
        }
        for (unsigned i = 0; i < x.indexDimension && i < x.index.size(); ++i) {
            if (differs("index", x.index[i].immediate, y.index[i].immediate) ||
                differs("index representation", x.index[i].representation, y.index[i].representation) ||
                differs("relative index", x.index[i].relative, y.index[i].relative)) {
                return true;
            }
        }
        for (unsigned i = 0; i < x.valueCount && i < x.values.size(); ++i) {
            if (differs("value", x.values[i], y.values[i])) return true;
        }
        out.str("");
        return false;
    };
    if (differs("length", a.length, b.length) || differs("opcode token", a.token, b.token) ||
        differs("opcode", a.opcode, b.opcode) || differs("controls", a.controls, b.controls) ||
        differs("offsets", a.hasOffsets, b.hasOffsets) || differs("dimension", a.hasResourceDimension, b.hasResourceDimension) ||
        differs("dimension value", a.resourceDimension, b.resourceDimension) ||
        differs("stride", a.structureStride, b.structureStride) || differs("return types", a.hasReturnType, b.hasReturnType) ||
        differs("return type value", a.returnType, b.returnType) || differs("operands", a.operandCount, b.operandCount) ||
        differs("index operands", a.indexOperandCount, b.indexOperandCount) ||
        differs("plain tokens", a.rawCount, b.rawCount) || differs("words after the layout", a.restCount, b.restCount)) {
        return out.str();
    }
    for (unsigned i = 0; i < 3; ++i) {
        if (a.hasOffsets && differs("offset", std::uint16_t(a.offsets[i]), std::uint16_t(b.offsets[i]))) return out.str();
    }
    for (unsigned i = 0; i < a.operandCount; ++i) {
        if (operandDiffers("operand", i, a.operands[i], b.operands[i])) return out.str();
    }
    for (unsigned i = 0; i < a.indexOperandCount; ++i) {
        if (operandDiffers("index operand", i, a.indexOperands[i], b.indexOperands[i])) return out.str();
    }
    for (unsigned i = 0; i < a.rawCount; ++i) {
        if (differs("plain token", a.raw[i], b.raw[i])) return out.str();
    }
    for (std::size_t i = 0; i < a.restCount; ++i) {
        if (differs("word after the layout", a.rest[i], b.rest[i])) return out.str();
    }
    return "";
}

// The record of `words`, one whole instruction of a program of `version`;
// false when they are not.
bool decodeWhole(const TokenList& words, std::uint32_t version, disasm::Instruction& record) {
    record.ranged = disasm::rangedRegisters(version);
    return !words.empty() && decodeInstruction(words.data(), words.size(), 0, record) == DecodeStatus::ok &&
           record.length == words.size();
}

struct Printed {
    std::string line;     // empty when the words do not print
    std::string problem;  // what went wrong on the way through the records
};

// `words` through the records as far as the text: decoded into the record
// of the row's sample, which is printed (as the program of `version` prints
// its only instruction) and encoded again (it must give the words, and
// they the record).
Printed printThroughRecords(const TokenList& words, std::uint32_t version = versionPs50) {
    Printed out;
    disasm::Instruction record;
    if (!decodeWhole(words, version, record)) {
        out.problem = "the words are no whole instruction:" + hex(words);
        return out;
    }
    if (!disasm::appendRecordLine(record, out.line)) out.problem = "the record does not print";
    TokenList encoded;
    appendInstructionWords(record, encoded);
    disasm::Instruction again;
    if (encoded != words) {
        out.problem = "the record encodes to other words:" + hex(encoded) + " for" + hex(words);
    } else if (!decodeWhole(encoded, version, again)) {
        out.problem = "the record's words do not decode";
    } else if (const std::string difference = recordDifference(again, record); !difference.empty()) {
        out.problem = "the record's words decode to another record: " + difference;
    }
    // The record's line is the program's.
    std::vector<std::uint32_t> program{version, std::uint32_t(2 + words.size())};
    program.insert(program.end(), words.begin(), words.end());
    std::string text;
    if (out.problem.empty() &&
        (disasm::appendProgram(program.data(), program.size(), text) != disasm::ProgramStatus::ok ||
         text.substr(text.find('\n') + 1) != out.line + "\n")) {
        out.problem = "the program prints another line than its record: " + text;
    }
    return out;
}

// The record the printed line assembles to against the record of `words`:
// "" when they are the same, else the difference.
std::string textRecordDifference(const std::string& line, const TokenList& words, std::uint32_t version = versionPs50) {
    const TokenList back = encodeLineView(line);
    disasm::Instruction expected, got;
    if (!decodeWhole(words, version, expected)) return "the words are no whole instruction";
    if (!decodeWhole(back, version, got)) return "the line gives no whole instruction:" + hex(back);
    const std::string difference = recordDifference(got, expected);
    return difference.empty() ? "" : difference + "\n  words" + hex(words) + "\n  back " + hex(back);
}

// The operands of a row: destinations with a one-component write mask,
// sources with a swizzle, so that reading one as the other changes the
// words. The atomic operations write memory, written without components,
// and "case" takes a literal.
std::vector<TokenList> representativeOperands(std::uint32_t opcode, const OpcodeInfo& info) {
    std::vector<TokenList> operands;
    for (unsigned i = 0; i < info.operandCount; ++i) {
        // A range test, which relies on the atomic opcodes standing next to each other in the
        // numbering.
        const bool memoryTarget = i == 0 && opcode >= opAtomicAnd && opcode <= opAtomicUmin;
        if (info.kind == PrintKind::declaration || memoryTarget) {
            // Register 1 rather than 0, so that a number lost on the way changes the words.
            operands.push_back(bare(operandUnorderedAccessView, 1));
        } else if (opcode == opCase) {
            operands.push_back(literal(3));
        } else if (i < info.destinations) {
            // The register number is the operand's position: one destination and two sources
            // become r0.x, r1.yzxw and r2.yzxw. Swapped operands therefore give other words.
            operands.push_back(masked(operandTemp, i, 0x1));
        } else {
            operands.push_back(swizzled(operandTemp, i, swizzleYzxw));
        }
    }
    return operands;
}

// The extended opcode tokens of a variant: offsets (1,-2,3), the dimension
// texture2d, four float return types.
std::vector<TokenList> variantTokens(unsigned bits) {
    std::vector<TokenList> tokens;
    if (bits & variantOffsets) {
        // Each offset is a four-bit two's complement field, at bits 9, 13 and 17. Masking turns -2
        // into 0xE, and the three together give 0x7C200. Three different values, one of them
        // negative, show a swapped axis or a lost sign.
        const std::uint32_t offsets = (1u << 9) | ((std::uint32_t(-2) & 0xF) << 13) | (3u << 17);
        tokens.push_back({extendedOpcodeSampleControls | offsets});
    }
    if (bits & variantIndexable) {
        // An indexable variant takes two tokens, the dimension before the return types, and both
        // come after the offsets when those are present too.
        tokens.push_back({extendedOpcodeResourceDim | (dimensionTexture2D << 6)});
        tokens.push_back({extendedOpcodeResourceReturnType | (float4Types << 6)});
    }
    // Chains the tokens: each one except the last announces a successor. With offsets and a
    // dimension there are three, and the first two get the bit. Writing i + 1 < size() keeps an
    // empty list from wrapping around.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) tokens[i][0] |= extendedBit;
    return tokens;
}

Sample::Expect readBack(const Keyword& row, std::uint8_t use = assembled) {
    return (row.uses & use) != 0 ? Sample::same : row.value == 0 ? Sample::either : Sample::differs;
}

TokenList withParts(std::uint32_t opcode, std::uint32_t controls, const std::vector<TokenList>& extended,
                    const std::vector<TokenList>& operands, const TokenList& raw = {}) {
    TokenList words{0};
    // The order is fixed by the format: extended tokens directly after the opcode word, then the
    // operands, then plain words. Three extended tokens and two registers of two words make a
    // length of 1 + 3 + 4 = 8.
    for (const TokenList& part : extended) words.insert(words.end(), part.begin(), part.end());
    for (const TokenList& part : operands) words.insert(words.end(), part.begin(), part.end());
    words.insert(words.end(), raw.begin(), raw.end());
    words[0] = opcodeWord(opcode, words.size(), controls) | (extended.empty() ? 0 : extendedBit);
    return words;
}

// The samples of a row whose words follow from its columns: plain
// instructions, phase markers, the stream instructions and the plain
// declarations, each with the suffixes the row takes.
std::vector<Sample> generatedSamples(std::uint32_t opcode, const OpcodeInfo& info) {
    std::vector<Sample> samples;
    const std::string name(info.name);
    const std::vector<TokenList> operands = representativeOperands(opcode, info);
    TokenList raw;
    // 4, 8, 16 and so on: different values, so that plain words in the wrong order are noticed.
    for (unsigned i = 0; i < info.rawCount; ++i) raw.push_back(4u << i);
    // The word after the operands that the listing does not show, where the
    // row has one.
    auto unshown = [&](unsigned bits) {
        // Whether the word is there depends on the offsets and the dimension, so it is asked again
        // for each variant instead of being reused from the plain sample.
        const std::uint32_t dimension = (bits & variantIndexable) ? dimensionTexture2D : dimensionUnknown;
        return carriesUnshownWord(info, (bits & variantOffsets) != 0, dimension) ? TokenList{info.unshownWord}
                                                                                 : TokenList{};
    };
    // Rows with plain words of their own keep those; the unshown word is tried only for the
    // others.
    if (raw.empty()) raw = unshown(0);
    samples.push_back({name, withParts(opcode, 0, {}, operands, raw)});
    // Suffixes on the names that the table reads; a rule reads none of them.
    if (info.kind != PrintKind::instruction || info.operandCount == 0 || info.assembly == Assembly::rule) {
        return samples;
    }
    if (info.testsZero) {
        samples.push_back({name + "_nz", withParts(opcode, testNonZeroControl, {}, operands, unshown(0))});
    }
    samples.push_back({name + "_sat", withParts(opcode, saturateControl, {}, operands, unshown(0))});
    if (info.returnTypeSuffix) {
        // The two instructions know different numbers of return types, so each stops at its own
        // last one. Counting starts at 1 because kind 0 is the plain sample made above.
        const std::uint32_t last = opcode == opSampleInfo ? sampleinfoUint : resinfoUint;
        for (std::uint32_t kind = 1; kind <= last; ++kind) {
            samples.push_back({name + " return type " + std::to_string(kind), withParts(opcode, kind, {}, operands)});
        }
    }
    for (unsigned bits = 1; bits <= (variantOffsets | variantIndexable); ++bits) {
        // The loop runs up to both flags together, and the row says which combinations it takes;
        // the others would be words that the instruction does not have.
        if ((info.variants & variantSet(bits)) == 0) continue;
        samples.push_back({name + " variant " + std::to_string(bits),
                           withParts(opcode, 0, variantTokens(bits), operands, unshown(bits))});
    }
    return samples;
}

// Rows read by rules of their own: words written out, one sample for each
// keyword row the rule reads.
std::vector<Sample> ruleSamples(std::uint32_t opcode) {
    std::vector<Sample> s;
    const TokenList t0 = bare(operandResource, 0);
    const TokenList u0 = bare(operandUnorderedAccessView, 0);
    switch (opcode) {
        case opDclInput:
            s.push_back({"", instruction(opcode, 0, {masked(operandInput, 1, 0x3)})});
            break;
        case opDclOutput:
            s.push_back({"", instruction(opcode, 0, {masked(operandOutput, 0, 0xF)})});
            s.push_back({"oMask", instruction(opcode, 0, {{operandOutputCoverageMask << 12}})});
            break;
        case opDclResourceRaw:
            s.push_back({"", instruction(opcode, 0, {t0})});
            break;
        case opDclResource:
            for (const Keyword& dimension : resourceDimensions) {
                const bool multisample =
                    dimension.value == dimensionTexture2DMS || dimension.value == dimensionTexture2DMSArray;
                const std::uint32_t controls = dimension.value | (multisample ? 4u << 5 : 0);
                s.push_back({std::string(dimension.text), instruction(opcode, controls, {t0, {float4Types}}),
                             readBack(dimension, inResourceDeclaration)});
            }
            for (const ReturnTypeGroup& g : assembledReturnTypeGroups) {
                if (!g.inDeclarations) continue;
                const std::uint32_t types = g.x | (g.y << 4) | (g.z << 8) | (g.w << 12);
                s.push_back({"types " + std::to_string(types), instruction(opcode, dimensionTexture2D, {t0, {types}})});
            }
            break;
        case opDclUavTyped:
            for (const Keyword& dimension : resourceDimensions) {
                s.push_back({std::string(dimension.text), instruction(opcode, dimension.value, {u0, {float4Types}}),
                             readBack(dimension, inUavDeclaration)});
            }
            break;
        case opDclIndexRange:
            s.push_back({"", instruction(opcode, 0, {masked(operandOutput, 1, 0xF), {3}})});
            break;
        case opDclTemps:
            s.push_back({"", instruction(opcode, 0, {{4}})});
            break;
        case opDclResourceStructured:
            s.push_back({"", instruction(opcode, 0, {t0, {16}})});
            break;
        case opDclSampler:
            for (const Keyword& mode : samplerModes) {
                s.push_back({std::string(mode.text), instruction(opcode, mode.value, {bare(operandSampler, 0)}),
                             readBack(mode)});
            }
            break;
        case opDclGlobalFlags: {
            std::uint32_t all = 0;
            for (const Keyword& flag : globalFlags) {
                s.push_back({std::string(flag.text), {opcodeWord(opcode, 1, flag.value)}});
                all |= flag.value;
            }
            s.push_back({"all", {opcodeWord(opcode, 1, all)}});
            break;
        }
        case opDclConstantBuffer:
            for (const Keyword& access : constantBufferAccess) {
                const TokenList cb{componentsFour | (selectionSwizzle << 2) | (0xE4u << 4) |
                                       (operandConstantBuffer << 12) | (2u << 20),
                                   0, 4};
                s.push_back({std::string(access.text), instruction(opcode, access.value, {cb})});
            }
            break;
        case opDclOutputSiv:
        case opDclOutputSgv:
        case opDclInputSgv:
        case opDclInputSiv: {
            const std::uint32_t type = opcode == opDclOutputSiv || opcode == opDclOutputSgv ? operandOutput : operandInput;
            for (const Keyword& value : systemValues) {
                s.push_back({std::string(value.text), instruction(opcode, 0, {masked(type, 1, 0xF), {value.value}}),
                             readBack(value)});
            }
            break;
        }
        case opDclInputPs:
            for (const Keyword& mode : interpolationModes) {
                s.push_back({std::string(mode.text), instruction(opcode, mode.value, {masked(operandInput, 1, 0x3)}),
                             readBack(mode)});
            }
            break;
        case opDclInputPsSgv:
            s.push_back({"", instruction(opcode, interpolationConstant,
                                         {masked(operandInput, 0, 0x1), {systemValueIsFrontFace}})});
            break;
        case opDclInputPsSiv:
            for (const Keyword& value : systemValues) {
                s.push_back({std::string(value.text),
                             instruction(opcode, interpolationLinearNoPerspective,
                                         {masked(operandInput, 0, 0xF), {value.value}}),
                             readBack(value)});
            }
            break;
        case opDclIndexableTemp:
            s.push_back({"", instruction(opcode, 0, {{0, 16, 4}})});
            break;
        case opCustomData:
            s.push_back({"immediate constant buffer",
                         {opcodeWord(opCustomData, 0, customDataImmediateConstantBuffer), 6, 0x3F000000, 1, 2, 3}});
            // Kind, format, the text's length, one operand of two words (r10.z),
            // the text "%0 is fine!" with its NUL.
            for (const Keyword& kind : shaderMessageKinds) {
                s.push_back({std::string(kind.text),
                             {opcodeWord(opCustomData, 0, customDataShaderMessage), 12, kind.value,
                              shaderMessageFormatPrintf, 11, 1, 2, 0x0010002A, 10, 0x69203025, 0x69662073,
                              0x0021656E}});
            }
            break;
        case opDclTessDomain:
        case opDclTessPartitioning:
        case opDclTessOutputPrimitive:
        case opDclGsOutputPrimitiveTopology:
        case opDclGsInputPrimitive: {
            const auto& rows = opcode == opDclTessDomain         ? std::span<const Keyword>(tessellatorDomains)
                               : opcode == opDclTessPartitioning ? std::span<const Keyword>(tessellatorPartitionings)
                               : opcode == opDclTessOutputPrimitive
                                   ? std::span<const Keyword>(tessellatorOutputPrimitives)
                               : opcode == opDclGsOutputPrimitiveTopology ? std::span<const Keyword>(outputTopologies)
                                                                           : std::span<const Keyword>(inputPrimitives);
            for (const Keyword& row : rows) {
                s.push_back({std::string(row.text), {opcodeWord(opcode, 1, row.value)}, readBack(row)});
            }
            // The patch primitives are numbered: "patch1" ... "patch32".
            if (opcode == opDclGsInputPrimitive) {
                for (std::uint32_t n = 1; n <= 32; ++n) {
                    s.push_back({"patch" + std::to_string(n), {opcodeWord(opcode, 1, primitiveControlPointPatch1 + n - 1)}});
                }
            }
            break;
        }
        case opDclStream:
            s.push_back({"", instruction(opcode, 0, {bare(operandStream, 0)})});
            break;
        case opDclOutputControlPointCount:
        case opDclInputControlPointCount:
            s.push_back({"", {opcodeWord(opcode, 1, 3)}});
            break;
        case opDclMaxOutputVertexCount:
            s.push_back({"", instruction(opcode, 0, {{12}})});
            break;
        case opDclHsMaxTessFactor:
            s.push_back({"", instruction(opcode, 0, {{0x42800000}})});
            break;
        case opDclHsForkPhaseInstanceCount:
        case opDclHsJoinPhaseInstanceCount:
            s.push_back({"", instruction(opcode, 0, {{2}})});
            break;
        case opSync:
            for (std::uint32_t flags = 0; flags < 16; ++flags) {
                s.push_back({"flags " + std::to_string(flags), {opcodeWord(opcode, 1, flags)}});
            }
            break;
        case opSamplePos: {
            // A resource's samplepos carries one more word than the listing
            // shows; the rasterizer's does not.
            const TokenList r0 = masked(operandTemp, 0, 0x3);
            const TokenList index = literal(2);
            s.push_back({"resource", instruction(opcode, 0, {r0, swizzled(operandResource, 1, swizzleYzxw), index, {0}})});
            s.push_back({"rasterizer", instruction(opcode, 0, {r0, {componentsFour | (selectionSwizzle << 2) |
                                                                    (swizzleYzxw << 4) | (operandRasterizer << 12)},
                                                               index})});
            break;
        }
        case opDclFunctionBody:
            s.push_back({"", instruction(opcode, 0, {{7}})});
            break;
        case opDclFunctionTable:
            s.push_back({"", instruction(opcode, 0, {{2, 3, 0, 4, 9}})});
            s.push_back({"empty", instruction(opcode, 0, {{1, 0}})});
            break;
        case opDclInterface:
            // Number, call sites, array size over the table count, tables.
            s.push_back({"", instruction(opcode, 0, {{1, 2, (3u << 16) | 2, 5, 6}})});
            s.push_back({"dynamically indexed", instruction(opcode, 1, {{0, 1, (1u << 16) | 1, 0}})});
            break;
        case opInterfaceCall:
            // The call site, then the interface fp1[2].
            s.push_back({"", instruction(opcode, 0, {{4}, {(operandInterface << 12) | (2u << 20), 1, 2}})});
            break;
        case opStoreUavTyped:
            s.push_back({"", instruction(opcode, 0, {masked(operandUnorderedAccessView, 1, 0xF),
                                                     swizzled(operandTemp, 0, swizzleYzxw),
                                                     swizzled(operandTemp, 1, swizzleYzxw)})});
            break;
        default:
            break;
    }
    return s;
}

TEST(TableSweep, EveryRowComesBackFromItsPrintedLine) {
    int rows = 0;
    int samples = 0;
    std::vector<std::string> notRead;
    std::vector<std::string> printed;
    for (std::uint32_t opcode = 0; opcode < opcodeTable.size(); ++opcode) {
        const OpcodeInfo& info = opcodeTable[opcode];
        if (info.kind == PrintKind::unknown) continue;
        std::vector<Sample> cases = ruleSamples(opcode);
        if (cases.empty()) {
            const bool ownWords = info.kind == PrintKind::declaration || info.kind == PrintKind::customData;
            EXPECT_FALSE(ownWords && info.assembly == Assembly::rule)
                << info.name << ": a declaration the assembler reads by a rule needs its words in ruleSamples";
            const bool generic = info.layout == Layout::operands || info.layout == Layout::raw ||
                                 info.layout == Layout::operandsThenRaw;
            if (!generic) {
                // Printed only, from words of its own that the sweep does not make.
                EXPECT_EQ(info.assembly, Assembly::none) << info.name;
                notRead.emplace_back(info.name);
                continue;
            }
            cases = generatedSamples(opcode, info);
        }
        ++rows;
        for (const Sample& sample : cases) {
            ++samples;
            const Printed print = printThroughRecords(sample.words);
            EXPECT_EQ(print.problem, "") << info.name << " " << sample.what;
            const std::string& line = print.line;
            ASSERT_FALSE(line.empty()) << info.name << " " << sample.what << ": not printed:" << hex(sample.words);
            const TokenList back = encodeLineView(line);
            printed.push_back(line);
            if (sample.expect == Sample::either) continue;
            if (sample.expect == Sample::differs) {
                EXPECT_NE(back, sample.words) << "\"" << line << "\" now comes back: mark its keyword row of "
                                              << info.name << " as read by the assembler";
            } else if (info.assembly == Assembly::none) {
                EXPECT_NE(back, sample.words) << "\"" << line << "\" now comes back: mark row " << info.name
                                              << " as read by the assembler";
                if (&sample == &cases.front()) notRead.emplace_back(info.name);
            } else {
                EXPECT_EQ(textRecordDifference(line, sample.words), "")
                    << info.name << " " << sample.what << ": \"" << line << "\"";
            }
        }
    }
    // Indented, as the bodies of blocks are printed, every printed line
    // gives the same words, also through the run's cache.
    tpfasm::testing::expectLeadingBlanksChangeNothing(printed, "sweep samples");
    std::string list;
    for (const std::string& name : notRead) list += " " + name;
    std::printf("[ sweep    ] %d rows, %d samples; %zu rows printed but not read back yet:%s\n", rows, samples,
                notRead.size(), list.c_str());
}

}  // namespace
}  // namespace tpfasm

namespace tpfasm {
namespace {

using namespace format;

constexpr std::uint32_t versionPs51 = (programPixel << 16) | 0x51u;

// The operand token of `type` with `indices` immediate indices.
std::uint32_t registerToken(std::uint32_t type, unsigned indices, std::uint32_t components, std::uint32_t selection) {
    return components | selection | (type << 12) | (indices << 20);
}

TokenList withIndices(std::uint32_t token, unsigned indices) {
    TokenList words{token};
    for (unsigned i = 0; i < indices; ++i) words.push_back(3 + 2 * i);
    return words;
}

bool isInputKind(std::uint32_t type) {
    return type == operandInput || type == operandInputControlPoint || type == operandOutputControlPoint ||
           type == operandInputPatchConstant;
}

struct OperandSample {
    std::string what;
    TokenList operand;
};

// The forms of one register row: as a source one letter and four, as a
// destination a mask, and written without letters where its text shows no
// bracket (a bracketed register without letters is the declaration form
// "cb0[4]", whose selection is x, y, z, w).
std::vector<OperandSample> registerForms(std::uint32_t type, unsigned indices, bool destination) {
    const RegisterName& row = registerNames[type];
    std::vector<OperandSample> forms;
    const std::uint32_t swizzle = selectionSwizzle << 2 | (swizzleYzxw << 4);
    const std::uint32_t select = selectionSelect1 << 2 | (2u << 4);
    if (destination) {
        forms.push_back({"mask", withIndices(registerToken(type, indices, componentsFour, 0x5u << 4), indices)});
    } else {
        forms.push_back({"swizzle", withIndices(registerToken(type, indices, componentsFour, swizzle), indices)});
        forms.push_back({"one letter", withIndices(registerToken(type, indices, componentsFour, select), indices)});
    }
    const bool bracketed = indices > 1 || (indices == 1 && row.bracketFirst);
    if (!bracketed) {
        std::uint32_t bare = componentsNone;
        if (row.bare == Bare::one) bare = componentsOne;
        if (row.bare == Bare::computed && destination) bare = componentsFour;  // an empty mask
        forms.push_back({"without letters", withIndices(registerToken(type, indices, bare, 0), indices)});
    }
    return forms;
}

// Every row of the register-name table through the printer and back: as
// the source and as the destination of mov with the row's indices (and an
// input's second one), the literals as sources, and in 5.1 the registers
// named by range ID.
TEST(TableSweep, EveryRegisterRowComesBackFromItsPrintedOperand) {
    const TokenList r1x = withIndices(registerToken(operandTemp, 1, componentsFour, 0x1u << 4), 1);
    const TokenList r2y = withIndices(registerToken(operandTemp, 1, componentsFour, selectionSelect1 << 2 | 1u << 4), 1);
    std::vector<std::pair<std::string, TokenList>> cases;  // what, words
    auto add = [&](const std::string& what, const TokenList& words) { cases.emplace_back(what, words); };
    for (std::uint32_t type = 0; type < registerNameCount; ++type) {
        const RegisterName& row = registerNames[type];
        const std::string name(row.prefix);
        if (type == operandImmediate32) {
            add(name + " one value", instruction(opAdd, 0, {r1x, r2y, {componentsOne | (type << 12), 0x3F800000}}));
            add(name + " four values",
                instruction(opAdd, 0, {r1x, r2y, {componentsFour | (type << 12), 0x3F800000, 0x40000000, 0, 0xBF000000}}));
            continue;
        }
        if (type == operandImmediate64) {
            const TokenList d0 = withIndices(registerToken(operandTemp, 1, componentsFour, 0x3u << 4), 1);
            add(name + " one value", instruction(opDmov, 0, {d0, {componentsOne | (type << 12), 0, 0x3FF80000}}));
            add(name + " two values",
                instruction(opDmov, 0, {d0, {componentsFour | (type << 12), 0, 0x3FF80000, 0, 0xC0000000}}));
            continue;
        }
        std::vector<unsigned> indexCounts{row.indices};
        if (isInputKind(type) && row.indices == 1) indexCounts.push_back(2);
        for (const unsigned indices : indexCounts) {
            const std::string at = name + " (" + std::to_string(indices) + " indices) ";
            for (const OperandSample& form : registerForms(type, indices, false)) {
                add(at + "source " + form.what, instruction(opMov, 0, {r1x, form.operand}));
            }
            for (const OperandSample& form : registerForms(type, indices, true)) {
                add(at + "destination " + form.what, instruction(opMov, 0, {form.operand, r2y}));
            }
        }
    }
    for (const std::pair<std::string, TokenList>& c : cases) {
        const Printed print = printThroughRecords(c.second);
        EXPECT_EQ(print.problem, "") << c.first;
        const std::string& line = print.line;
        ASSERT_FALSE(line.empty()) << c.first << ": not printed:" << hex(c.second);
        EXPECT_EQ(textRecordDifference(line, c.second), "") << c.first << ": \"" << line << "\"";
    }
    // 5.1: range ID, then the register ("T0[3]"); a constant buffer then
    // its element ("CB1[3][5]").
    for (const RangedRegisterName& ranged : rangedRegisterNames) {
        const unsigned indices = ranged.type == operandConstantBuffer ? 3 : 2;
        for (const bool destination : {false, true}) {
            if (destination && ranged.type != operandUnorderedAccessView) continue;
            for (const OperandSample& form : registerForms(ranged.type, indices, destination)) {
                const TokenList words = destination ? instruction(opMov, 0, {form.operand, r2y})
                                                    : instruction(opMov, 0, {r1x, form.operand});
                const Printed print = printThroughRecords(words, versionPs51);
                EXPECT_EQ(print.problem, "") << ranged.prefix << " " << form.what;
                EXPECT_EQ(textRecordDifference(print.line, words, versionPs51), "")
                    << ranged.prefix << " " << form.what << ": \"" << print.line << "\"";
            }
        }
    }
}

// Every register a declaration names by a whole word comes back from
// dcl_input or dcl_output, in the form the compiler declares it: the
// scalar inputs with no component, a coverage one, the outputs one, the
// vector inputs with a mask.
TEST(TableSweep, EveryWholeNameRegisterComesBackFromItsDeclaration) {
    int declared = 0;
    for (std::uint32_t type = 0; type < registerNameCount; ++type) {
        const RegisterName& row = registerNames[type];
        if (row.indices != 0 || type == operandImmediate32 || type == operandImmediate64 || type == operandNull ||
            type == operandRasterizer) {
            continue;
        }
        const bool input = row.prefix.front() == 'v';
        const std::uint32_t opcode = input ? opDclInput : opDclOutput;
        std::vector<TokenList> operands;
        if (row.bare == Bare::one) {
            operands.push_back({registerToken(type, 0, input ? componentsNone : componentsOne, 0)});
        } else {
            operands.push_back({registerToken(type, 0, componentsOne, 0)});
            operands.push_back({registerToken(type, 0, componentsFour, 0x3u << 4)});
        }
        // The coverage mask output declares no component: a line of its own.
        if (type == operandOutputCoverageMask) operands = {{registerToken(type, 0, componentsNone, 0)}};
        for (const TokenList& operand : operands) {
            const TokenList words = instruction(opcode, 0, {operand});
            const Printed print = printThroughRecords(words);
            ++declared;
            EXPECT_EQ(print.problem, "") << row.prefix;
            EXPECT_EQ(textRecordDifference(print.line, words), "") << row.prefix << ": \"" << print.line << "\"";
        }
    }
    EXPECT_GT(declared, 0);
}

// The keyword tables that no declaration row above sweeps: the program
// types of the shader-model line, the precisions of operand notes (an
// operand's own, and a source's beside its destination's), the dimensions
// and return types of the "_indexable" groups.
TEST(TableSweep, EveryKeywordRowComesBackFromItsPrintedLine) {
    for (const Keyword& program : programPrefixes) {
        for (const std::uint32_t model : {0x40u, 0x41u, 0x50u, 0x51u}) {
            if (model < 0x50 && (program.value == programHull || program.value == programDomain)) continue;
            const std::uint32_t version = (program.value << 16) | model;
            std::vector<std::uint32_t> words{version, 2};
            std::string text;
            ASSERT_EQ(disasm::appendProgram(words.data(), words.size(), text), disasm::ProgramStatus::ok);
            const std::string line = text.substr(0, text.find('\n'));
            EXPECT_EQ(encodeLineView(line), TokenList{version}) << "\"" << line << "\"";
        }
    }
    auto noted = [](std::uint32_t token, std::uint32_t index, std::uint32_t precision) {
        return precision == 0 ? TokenList{token, index}
                              : TokenList{token | extendedBit, (precision << 14) | extendedOperandModifier, index};
    };
    for (const Keyword& destination : minPrecisions) {
        for (const Keyword& source : minPrecisions) {
            const TokenList words =
                instruction(opAdd, 0,
                            {noted(registerToken(operandTemp, 1, componentsFour, 0x1u << 4), 1, destination.value),
                             noted(registerToken(operandTemp, 1, componentsFour, selectionSelect1 << 2), 2, source.value),
                             noted(registerToken(operandInput, 1, componentsFour, selectionSelect1 << 2 | 3u << 4), 0,
                                   destination.value)});
            const Printed print = printThroughRecords(words);
            EXPECT_EQ(print.problem, "") << destination.text << ", " << source.text;
            EXPECT_EQ(textRecordDifference(print.line, words), "")
                << destination.text << ", " << source.text << ": \"" << print.line << "\"";
        }
    }
    const TokenList r0 = {registerToken(operandTemp, 1, componentsFour, 0xFu << 4), 0};
    const TokenList v1 = {registerToken(operandInput, 1, componentsFour, selectionSwizzle << 2 | 0x04u << 4), 1};
    const TokenList t2 = {registerToken(operandResource, 1, componentsFour, selectionSwizzle << 2 | 0xE4u << 4), 2};
    const TokenList s3 = {registerToken(operandSampler, 1, componentsNone, 0), 3};
    for (const Keyword& dimension : resourceDimensions) {
        for (const ReturnTypeGroup& g : assembledReturnTypeGroups) {
            const std::uint32_t types = g.x | (g.y << 4) | (g.z << 8) | (g.w << 12);
            const bool structured = dimension.value == dimensionStructuredBuffer;
            const TokenList words = instruction(
                structured ? opLdStructured : opSample, 0,
                {{extendedOpcodeResourceDim | (dimension.value << 6) | (structured ? 16u << 11 : 0) | extendedBit},
                 {extendedOpcodeResourceReturnType | (types << 6)},
                 r0,
                 v1,
                 structured ? TokenList{componentsOne | (operandImmediate32 << 12), 4} : t2,
                 structured ? t2 : s3},
                true);
            const Printed print = printThroughRecords(words);
            EXPECT_EQ(print.problem, "") << dimension.text << " " << types;
            const std::string& line = print.line;
            const bool read = (dimension.uses & inIndexableGroup) != 0 || structured;
            if (read) {
                EXPECT_EQ(textRecordDifference(line, words), "") << dimension.text << " " << types << ": \"" << line
                                                                 << "\"";
            } else {
                EXPECT_NE(encodeLineView(line), words) << "\"" << line << "\" now comes back: mark its dimension as "
                                                       << "read in an _indexable group";
            }
        }
    }
}

}  // namespace
}  // namespace tpfasm
