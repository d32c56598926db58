// Random well-formed programs for the round trip through our disassembler
// and the assembler: valid opcode tokens with valid operands, each
// instruction of a kind the assembler reads back. `makeRandomProgram` draws
// every choice from a callable, so a fuzzer's bytes and a test's seeded
// numbers both drive it; `firstRoundTripMismatch` prints the program and
// encodes every line back.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/encode_line.h"
#include "base/split_lines.h"
#include "base/types.h"
#include "disassembler/print_program.h"
#include "format/declaration_values.h"
#include "format/keywords.h"
#include "format/opcode_table.h"
#include "format/opcodes.h"
#include "format/operand_types.h"

namespace tpfasm::testing {

// A number below `range` (never called with 0).
using Pick = std::function<std::uint32_t(std::uint32_t range)>;

struct RandomProgram {
    TokenList words;                  // version, length, instructions
    std::vector<std::size_t> starts;  // where each instruction begins
    // Shader model 5.1: the range declarations come first, one instruction
    // each; every register a ranged operand names with an immediate index
    // lies in its declared range (and a constant buffer's element within
    // its size).
    std::size_t rangeDeclarations = 0;
};

// Shader model 5.1 names constant buffers, samplers, resources and UAVs by
// range ID with a register index ("CB1[2][r0.x + 3]", "T0[r1.y + 0]").
enum class ProgramModel { model50, model51 };

// Literal values that print exactly in their place, or values of any bits
// (most floats then print with too few digits, as the platform prints
// them, and need the check's repair to come back).
enum class LiteralValues { printable, anyBits };

namespace random_program_detail {

using namespace format;

// A plain instruction the assembler reads by name, with the names of its
// offset and resource-type variants where it has them.
struct PlainInstruction {
    std::uint32_t opcode;
    std::string name;
    int operandCount;
    // The first this many operands are written as destinations, the rest as sources.
    int destinationCount;
    bool hasOffsetVariant;
    bool hasIndexableVariant;
    // Asked of the table as a combination of its own, not derived from the two flags above.
    bool hasBothVariant;
};

// Every row the assembler reads as a plain instruction, with the variants
// its row takes.
inline const std::vector<PlainInstruction>& plainInstructions() {
    // Built on the first call and kept. The rows stand in opcode order, so a given index picks the
    // same instruction on each call.
    static const std::vector<PlainInstruction> list = [] {
        std::vector<PlainInstruction> made;
        for (std::uint32_t op = 0; op < opcodeCount; ++op) {
            const OpcodeInfo& info = opcodeInfo(op);
            // `appendPlain` knows how to write control bits and a run of operands and nothing
            // else, so a row with another layout would get a malformed body.
            if (info.assembly != Assembly::plain || info.layout != Layout::operands) continue;
            if (info.kind != PrintKind::instruction) continue;  // declarations print their controls their own way
            if (info.returnTypeSuffix || op == opStoreUavTyped) continue;  // named by their controls or operands
            made.push_back({op, std::string(info.name), info.operandCount, int(assembledDestinationCount(info)),
                            (info.variants & variantSet(variantOffsets)) != 0,
                            (info.variants & variantSet(variantIndexable)) != 0,
                            (info.variants & variantSet(variantOffsets | variantIndexable)) != 0});
        }
        return made;
    }();
    return list;
}

// The index dimension is the number of indices that follow. Callers add the rest: mask or
// selection from bit 2 or 4, and the representation of the first, second and third index at bits
// 22, 25 and 28. For a four-component temporary with one index this gives 0x00100002, and a full
// mask makes it 0x001000F2.
constexpr std::uint32_t operandToken(std::uint32_t components, std::uint32_t type, std::uint32_t dimension) {
    return components | (type << 12) | (dimension << 20);
}

class Maker {
public:
    Maker(const Pick& pick, ProgramModel model, LiteralValues values)
        : pick_(pick), ranged_(model == ProgramModel::model51), anyBits_(values == LiteralValues::anyBits) {}

    RandomProgram make(unsigned instructions) {
        RandomProgram p;
        const std::uint32_t type = pick_(6);
        p.words = {(type << 16) | (ranged_ ? 0x51u : 0x50u), 0};
        if (ranged_) {
            declareRanges();
            for (const Range& r : ranges_) {
                p.starts.push_back(p.words.size());
                appendRangeDeclaration(p.words, r);
            }
            p.rangeDeclarations = ranges_.size();
        }
        for (unsigned i = 0; i < instructions; ++i) {
            p.starts.push_back(p.words.size());
            appendInstruction(p.words);
        }
        p.words[1] = std::uint32_t(p.words.size());
        return p;
    }

private:
    const Pick& pick_;
    bool ranged_;
    bool anyBits_;

    // A 5.1 range: "CB1[10:10][3], space=0", "T0[4:*], space=2".
    struct Range {
        std::uint32_t type, id, first, last, size, space;
    };
    std::vector<Range> ranges_;

    // One to three ranges of each type, with distinct IDs: a lower bound
    // of 0 or another, one register or several (the resources, samplers and
    // UAVs also to the end of the space), in a space of their own.
    void declareRanges() {
        for (const std::uint32_t type :
             {std::uint32_t(operandConstantBuffer), std::uint32_t(operandResource), std::uint32_t(operandSampler),
              std::uint32_t(operandUnorderedAccessView)}) {
            std::uint32_t id = pick(3);
            for (std::uint32_t n = 1 + pick(3); n > 0; --n, id += 1 + pick(4)) {
                const std::uint32_t first = chance(3) ? 0 : pick(40);
                std::uint32_t last = first;
                if (!chance(3)) last = type != operandConstantBuffer && chance(4) ? 0xFFFFFFFFu : first + pick(12);
                ranges_.push_back({type, id, first, last, 1 + pick(4096), chance(2) ? 0 : pick(8)});
            }
        }
    }

    const Range& rangeOf(std::uint32_t type) {
        std::vector<const Range*> of;
        for (const Range& r : ranges_)
            if (r.type == type) of.push_back(&r);
        return *of[pick(std::uint32_t(of.size()))];
    }

    void appendRangeDeclaration(TokenList& out, const Range& r) {
        const std::uint32_t operand = operandToken(componentsFour, r.type, 3) | (selectionSwizzle << 2) | (0xE4u << 4);
        switch (r.type) {
            case operandConstantBuffer:
                out.insert(out.end(), {opcodeWord(opDclConstantBuffer, 7, pick(2)), operand, r.id, r.first, r.last,
                                       r.size, r.space});
                return;
            case operandResource:
                out.insert(out.end(), {opcodeWord(opDclResource, 7, dimensionTexture2D), operand, r.id, r.first,
                                       r.last, 0x5555, r.space});
                return;
            case operandSampler:
                out.insert(out.end(), {opcodeWord(opDclSampler, 6), operand, r.id, r.first, r.last, r.space});
                return;
            default:
                out.insert(out.end(), {opcodeWord(opDclUavRaw, 6), operand, r.id, r.first, r.last, r.space});
                return;
        }
    }

    // A register of the range; of its first 64 when it reaches to the end
    // of its space.
    std::uint32_t span(const Range& r) const { return r.last == 0xFFFFFFFFu ? 64 : r.last - r.first + 1; }
    std::uint32_t registerIn(const Range& r) { return r.first + pick(span(r)); }

    // The register index of a ranged operand: within its range when
    // immediate.
    std::uint32_t appendRangedIndex(TokenList& out, const Range& r) { return appendIndex(out, span(r), true, r.first); }

    std::uint32_t pick(std::uint32_t range) { return pick_(range); }
    // A draw of 0 is the hit, so input that runs out into zeros takes these branches each time.
    bool chance(std::uint32_t oneIn) { return pick(oneIn) == 0; }
    // Two halves, because a range of 2^32 does not fit the 32-bit argument of `pick`.
    std::uint32_t word() { return (pick(0x10000) << 16) | pick(0x10000); }

    // A literal value that prints exactly in its place: floats that six
    // decimals hold, integers of any size where integers print; untyped
    // places print each value by its bits, so both kinds go there.
    std::uint32_t literalValue(LiteralType type) {
        if (anyBits_ && chance(2)) return anyBitsValue();
        const bool asFloat = type == LiteralType::floating ||
                             (type == LiteralType::untyped && chance(2));
        if (asFloat) {
            return std::bit_cast<std::uint32_t>(float(int(pick(2 * 65536)) - 65536) / 64.0f);
        }
        if (type == LiteralType::untyped) return pick(2) ? pick(0x7FFFFF) : 0;  // zero and denormal bits
        return chance(2) ? std::uint32_t(int(pick(2000)) - 1000) : word();
    }

    // Any bits (infinities, not-a-numbers, denormals and all), a float of
    // a few digits that six decimals round, or one of the small values
    // that six decimals hold to one or two digits.
    std::uint32_t anyBitsValue() {
        switch (pick(3)) {
            case 0: return word();
            case 1: return std::bit_cast<std::uint32_t>(float(int(pick(2000001)) - 1000000) / float(1 + pick(100000)));
            default: return (pick(2) << 31) | ((100 + pick(20)) << 23) | pick(1u << 23);
        }
    }

    void appendDoubleValue(TokenList& out) {
        if (anyBits_ && chance(2)) {  // a double that six decimals do not hold
            const auto bits = std::bit_cast<std::uint64_t>(double(int(pick(2000001)) - 1000000) / double(1 + pick(100000)));
            out.push_back(std::uint32_t(bits));
            out.push_back(std::uint32_t(bits >> 32));
            return;
        }
        const auto bits = std::bit_cast<std::uint64_t>(double(int(pick(2 * 65536)) - 65536) / 64.0);
        out.push_back(std::uint32_t(bits));
        out.push_back(std::uint32_t(bits >> 32));
    }

    std::uint32_t precision() {
        // 0 stands for no precision and is what three draws in four return; 3 is left out of the
        // values.
        static constexpr std::uint32_t values[] = {1, 2, 4, 5};
        return chance(4) ? values[pick(4)] : 0;
    }

    // A modifier, precision and (5.1) nonuniform token after the operand
    // token, when any is there.
    void appendExtension(TokenList& out, std::size_t tokenAt, std::uint32_t modifier, std::uint32_t prec,
                         bool nonUniform = false) {
        // An operand with nothing to say must stay without the extra token. Otherwise bit 31
        // announces it, and it is inserted directly after the operand token, which pushes index or
        // literal words already written one place up. So call this last for an operand. With
        // nonuniform alone the token is 0x00020001.
        if (modifier == 0 && prec == 0 && !nonUniform) return;
        out[tokenAt] |= 0x80000000u;
        out.insert(out.begin() + std::ptrdiff_t(tokenAt + 1),
                   (nonUniform ? 1u << 17 : 0) | (prec << 14) | (modifier << 6) | extendedOperandModifier);
    }

    // "r3.x": the register a relative index reads.
    void appendIndexRegister(TokenList& out) {
        // The register is a complete operand inside the index: a token that selects one of four
        // components, then the register number.
        out.push_back(operandToken(componentsFour, operandTemp, 1) | (selectionSelect1 << 2) | (pick(4) << 4));
        out.push_back(pick(16));
    }

    // One index of representation immediate, relative or both; an
    // immediate one (and an offset) from `first` on.
    std::uint32_t appendIndex(TokenList& out, std::uint32_t limit, bool mayBeRelative, std::uint32_t first = 0) {
        if (!mayBeRelative || chance(2)) {
            out.push_back(first + pick(limit));
            return indexImmediate32;
        }
        const std::uint32_t offset = chance(2) ? 0 : first + pick(limit);
        if (offset != 0) out.push_back(offset);
        appendIndexRegister(out);
        return offset != 0 ? indexImmediate32PlusRelative : indexRelative;
    }

    // Three ways to choose components: any of the 256 swizzles at two bits a component, a single
    // component, or a mask.
    std::uint32_t sourceSelection() {
        switch (pick(3)) {
            case 0: return (selectionSwizzle << 2) | (pick(256) << 4);
            case 1: return (selectionSelect1 << 2) | (pick(4) << 4);
            default: {
                // The mask mode has no mode bits to set. The table holds the six masks of two
                // components and the four of three, such as 3 for xy and 14 for yzw; masks of one
                // or four components are not drawn.
                static constexpr std::uint32_t twoOrThree[] = {3, 5, 6, 7, 9, 10, 11, 12, 13, 14};
                return twoOrThree[pick(10)] << 4;
            }
        }
    }

    void appendDestination(TokenList& out) {
        const std::size_t at = out.size();
        // From 1 to 15, so a destination never has an empty mask.
        const std::uint32_t mask = (1 + pick(15)) << 4;
        switch (pick(8)) {
            case 0:
                // The null operand has no mask, no index and no precision, hence the return ahead
                // of the extension.
                out.push_back(operandToken(componentsNone, operandNull, 0));
                return;
            case 1:
                out.push_back(operandToken(componentsFour, operandOutput, 1) | mask);
                out.push_back(pick(8));
                break;
            case 2: {
                // Holds the place of the operand token, which needs the representation that
                // `appendIndex` returns after writing its words.
                out.push_back(0);
                out.push_back(pick(4));
                const std::uint32_t rep = appendIndex(out, 32, true);
                out[at] = operandToken(componentsFour, operandIndexableTemp, 2) | mask | (rep << 25);
                break;
            }
            default:
                out.push_back(operandToken(componentsFour, operandTemp, 1) | mask);
                out.push_back(pick(32));
                break;
        }
        // A destination can carry a precision but no modifier, so that argument is 0.
        appendExtension(out, at, 0, precision());
    }

    void appendSource(TokenList& out, LiteralType type) {
        const std::size_t at = out.size();
        const std::uint32_t modifier = chance(3) ? 1 + pick(3) : 0;
        const std::uint32_t prec = precision();
        const std::uint32_t selection = sourceSelection();
        bool nonUniform = false;
        switch (pick(10)) {
            case 0: {  // a literal of one or four values
                const bool four = chance(2);
                if (type == LiteralType::doubles) {
                    out.push_back(operandToken(four ? componentsFour : componentsOne, operandImmediate64, 0));
                    appendDoubleValue(out);
                    if (four) appendDoubleValue(out);
                } else {
                    out.push_back(operandToken(four ? componentsFour : componentsOne, operandImmediate32, 0));
                    for (int i = 0; i < (four ? 4 : 1); ++i) out.push_back(literalValue(type));
                }
                break;
            }
            case 1: {  // cb0[4], cb1[r0.x + 2], cb[r0.y + 0][r1.x + 3]
                out.push_back(0);
                if (ranged_) {  // CB1[2][4], CB0[r0.x + 1][r1.y + 0]
                    const Range& r = rangeOf(operandConstantBuffer);
                    out.push_back(r.id);
                    const std::uint32_t rep1 = appendRangedIndex(out, r);
                    const std::uint32_t rep2 = appendIndex(out, r.size, true);
                    out[at] = operandToken(componentsFour, operandConstantBuffer, 3) | selection | (rep1 << 25) |
                              (rep2 << 28);
                    nonUniform = rep1 != indexImmediate32 && chance(2);
                    break;
                }
                std::uint32_t rep0 = indexImmediate32;
                if (chance(4)) {
                    rep0 = chance(2) ? indexRelative : indexImmediate32PlusRelative;
                    if (rep0 == indexImmediate32PlusRelative) out.push_back(1 + pick(8));
                    appendIndexRegister(out);
                } else {
                    out.push_back(pick(14));
                }
                const std::uint32_t rep1 = appendIndex(out, 4096, true);
                out[at] = operandToken(componentsFour, operandConstantBuffer, 2) | selection | (rep0 << 22) |
                          (rep1 << 25);
                break;
            }
            case 2: {  // icb[3], icb[r0.x + 1]
                out.push_back(0);
                const std::uint32_t rep = appendIndex(out, 64, true);
                out[at] = operandToken(componentsFour, operandImmediateConstantBuffer, 1) | selection | (rep << 22);
                break;
            }
            case 3: {  // x1[r0.x + 2], this[1], t[r0.x + 0]
                static constexpr std::uint32_t types[] = {operandIndexableTemp, operandThisPointer, operandResource};
                const std::uint32_t kind = types[pick(3)];
                out.push_back(0);
                std::uint32_t dimension = 1, rep = 0;
                if (kind == operandIndexableTemp) {
                    out.push_back(pick(4));
                    dimension = 2;
                    rep = appendIndex(out, 32, true) << 25;
                } else if (kind == operandResource && ranged_) {  // T3[r0.x + 5]
                    const Range& r = rangeOf(operandResource);
                    out.push_back(r.id);
                    dimension = 2;
                    rep = appendRangedIndex(out, r) << 25;
                    nonUniform = rep != 0 && chance(2);
                } else {
                    rep = appendIndex(out, 8, kind == operandResource) << 22;
                }
                out[at] = operandToken(componentsFour, kind, dimension) | selection | rep;
                break;
            }
            case 4: {  // v1, or v[2][3] as a geometry shader reads it
                const bool twoDimensional = chance(3);
                out.push_back(operandToken(componentsFour, operandInput, twoDimensional ? 2 : 1) | selection);
                out.push_back(pick(16));
                if (twoDimensional) out.push_back(pick(32));
                break;
            }
            case 5: {  // t0, s1, u2, g3
                static constexpr std::uint32_t types[] = {operandResource, operandSampler, operandUnorderedAccessView,
                                                          operandThreadGroupSharedMemory};
                const std::uint32_t kind = types[pick(4)];
                if (ranged_ && kind != operandThreadGroupSharedMemory) {  // T0[3], S1[1], U2[2]
                    const Range& r = rangeOf(kind);
                    out.push_back(operandToken(componentsFour, kind, 2) | selection);
                    out.push_back(r.id);
                    out.push_back(registerIn(r));
                    break;
                }
                out.push_back(operandToken(componentsFour, kind, 1) | selection);
                out.push_back(pick(128));
                break;
            }
            default:
                out.push_back(operandToken(componentsFour, operandTemp, 1) | selection);
                out.push_back(pick(64));
                break;
        }
        appendExtension(out, at, modifier, prec, nonUniform);
    }

    // Writes the opcode token, its extended tokens, the operands and perhaps one unshown word, in
    // that order. The opcode token is completed at the end, once the length is known.
    void appendPlain(TokenList& out, const PlainInstruction& inst) {
        const OpcodeInfo& info = opcodeInfo(inst.opcode);
        const std::size_t start = out.size();
        // Numbered from bit 11 of the opcode token: control bit 2 ends up at bit 13, bit 7 at bit
        // 18, and the precise mask at bits 19 to 22.
        std::uint32_t controls = 0;
        if (info.testsZero && chance(2)) controls |= 1u << 7;
        if (inst.operandCount > 0 && chance(8)) controls |= (1 + pick(15)) << 8;  // [precise]
        out.push_back(0);

        // Offsets and resource type, for the names that have them.
        bool offsets = false, indexable = false;
        // Half of the draws ask for a variant. Where the row lacks it the flag stays false and the
        // plain name is written.
        switch (pick(6)) {
            case 0: offsets = inst.hasOffsetVariant; break;
            case 1: indexable = inst.hasIndexableVariant; break;
            case 2: offsets = indexable = inst.hasBothVariant; break;
            default: break;
        }
        // Saturation, on the arithmetic names (the listing writes "_sat"
        // right after the name, before any variant's suffix).
        if (!offsets && !indexable && !info.testsZero && inst.operandCount > 0 && chance(4)) controls |= 1u << 2;
        if (offsets) {
            // Three offsets of four bits each. Bit 31 of an extended token says that another
            // follows, which here is the resource dimension.
            std::uint32_t token = extendedOpcodeSampleControls | (pick(16) << 9) | (pick(16) << 13) | (pick(16) << 17);
            out.push_back(token | (indexable ? 0x80000000u : 0));
        }
        std::uint32_t dimension = dimensionUnknown;
        if (indexable) {
            dimension = 1 + pick(12);
            // Bit 31 is set unconditionally because the return type token comes right after.
            std::uint32_t dim = extendedOpcodeResourceDim | (dimension << 6) | 0x80000000u;
            if (dimension == dimensionStructuredBuffer) dim |= pick(2048) << 11;
            out.push_back(dim);
            // Drawn from the assembler's own groups, four bits a component, so that the printed
            // type is one it can read back.
            const ReturnTypeGroup& g = assembledReturnTypeGroups[pick(std::size(assembledReturnTypeGroups))];
            out.push_back(extendedOpcodeResourceReturnType |
                          ((g.x | (g.y << 4) | (g.z << 8) | (g.w << 12)) << 6));
        }
        for (int i = 0; i < inst.operandCount; ++i) {
            if (i < inst.destinationCount) {
                appendDestination(out);
            } else {
                appendSource(out, literalTypeOf(info, unsigned(i)));
            }
        }
        // The listing does not show this word, so the assembler must supply it by the same rule.
        // It goes in before the length is taken, since the length counts it.
        if (carriesUnshownWord(info, offsets, dimension)) out.push_back(info.unshownWord);
        const bool extended = offsets || indexable;
        // The length counts the opcode token too. It shares the top byte with the extended flag in
        // bit 31, so an instruction has to stay under 128 words.
        out[start] = inst.opcode | (controls << 11) | (std::uint32_t(out.size() - start) << 24) |
                     (extended ? 0x80000000u : 0);
    }

    static std::uint32_t opcodeWord(std::uint32_t opcode, std::size_t length, std::uint32_t controls = 0) {
        return opcode | (controls << 11) | (std::uint32_t(length) << 24);
    }

    // "r3.x", "r1.xyzw" or "l(5)": an operand of a shader message.
    void appendMessageOperand(TokenList& out) {
        if (chance(3)) {
            out.push_back(operandToken(componentsOne, operandImmediate32, 0));
            out.push_back(literalValue(LiteralType::untyped));
            return;
        }
        out.push_back(operandToken(componentsFour, operandTemp, 1) | sourceSelection());
        out.push_back(pick(16));
    }

    // printf/errorf: a custom-data block with the operands and the text.
    // The text takes characters the line's other readings look for.
    void appendShaderMessage(TokenList& out) {
        static constexpr char characters[] = "abc xyz%0123,._[](){}\"|=+-uintrcpflosa/#\t";
        std::string text;
        for (std::uint32_t n = pick(24); n > 0; --n) text.push_back(characters[pick(sizeof characters - 1)]);
        const std::size_t start = out.size();
        const std::uint32_t operands = pick(4);
        out.insert(out.end(), {opcodeWord(opCustomData, 0, customDataShaderMessage), 0,
                               chance(2) ? shaderMessageInfo : shaderMessageError, shaderMessageFormatPrintf,
                               std::uint32_t(text.size()), operands, 0});
        const std::size_t operandsStart = out.size();
        for (std::uint32_t k = 0; k < operands; ++k) appendMessageOperand(out);
        out[start + 6] = std::uint32_t(out.size() - operandsStart);
        for (std::size_t i = 0; i <= text.size(); i += 4) {
            std::uint32_t word = 0;
            for (std::size_t k = 0; k < 4 && i + k < text.size(); ++k) word |= std::uint32_t(std::uint8_t(text[i + k])) << (8 * k);
            out.push_back(word);
        }
        out[start + 1] = std::uint32_t(out.size() - start);
    }

    // The lines read by rules of their own: class linkage, shader messages,
    // samplepos.
    void appendRuleInstruction(TokenList& out) {
        const std::size_t start = out.size();
        switch (pick(7)) {
            case 0:  // label fb3
                out.insert(out.end(), {0, operandToken(componentsNone, operandFunctionBody, 1), pick(64)});
                out[start] = opcodeWord(opLabel, out.size() - start);
                return;
            case 1:  // fcall fp1[2][3]
                out.insert(out.end(), {0, pick(8), operandToken(componentsNone, operandInterface, 2), pick(8), pick(8)});
                out[start] = opcodeWord(opInterfaceCall, out.size() - start);
                return;
            case 2:  // dcl_function_body fb7
                out.insert(out.end(), {opcodeWord(opDclFunctionBody, 2), pick(64)});
                return;
            case 3: {  // dcl_function_table ft2 = {fb0, fb5}
                const std::uint32_t count = pick(6);
                out.insert(out.end(), {0, pick(32), count});
                for (std::uint32_t i = 0; i < count; ++i) out.push_back(pick(64));
                out[start] = opcodeWord(opDclFunctionTable, out.size() - start);
                return;
            }
            case 4: {  // dcl_interface fp0[2][1] = {ft0, ft1}
                const std::uint32_t count = 1 + pick(6);
                out.insert(out.end(), {0, pick(8), 1 + pick(4), ((1 + pick(4)) << 16) | count});
                for (std::uint32_t i = 0; i < count; ++i) out.push_back(pick(32));
                out[start] = opcodeWord(opDclInterface, out.size() - start, pick(2));
                return;
            }
            case 5:
                appendShaderMessage(out);
                return;
            default: {  // samplepos r0.xy, t1.xyxx, r2.x: a resource's has one more word
                out.push_back(0);
                appendDestination(out);
                const bool rasterizer = chance(2);
                const std::uint32_t indices = rasterizer ? 0 : ranged_ ? 2 : 1;  // T1[2] in 5.1
                out.push_back(operandToken(componentsFour, rasterizer ? operandRasterizer : operandResource, indices) |
                              sourceSelection());
                if (indices == 2) {
                    const Range& r = rangeOf(operandResource);
                    out.push_back(r.id);
                    out.push_back(registerIn(r));
                } else if (indices == 1) {
                    out.push_back(pick(8));
                }
                appendSource(out, LiteralType::integer);
                if (!rasterizer) out.push_back(0);
                out[start] = opcodeWord(opSamplePos, out.size() - start);
                return;
            }
        }
    }

    // dcl_immediateConstantBuffer: a custom-data block of rows of four
    // values, each printed by its bits as an untyped value is.
    void appendImmediateConstantBuffer(TokenList& out) {
        const std::uint32_t rows = 1 + pick(4);
        out.insert(out.end(), {opcodeWord(opCustomData, 0, customDataImmediateConstantBuffer), 2 + 4 * rows});
        for (std::uint32_t i = 0; i < 4 * rows; ++i) out.push_back(literalValue(LiteralType::untyped));
    }

    void appendInstruction(TokenList& out) {
        if (anyBits_ && chance(12)) return appendImmediateConstantBuffer(out);
        if (chance(6)) return appendRuleInstruction(out);
        const auto& plain = plainInstructions();
        appendPlain(out, plain[pick(std::uint32_t(plain.size()))]);
    }
};

}  // namespace random_program_detail

inline RandomProgram makeRandomProgram(const Pick& pick, unsigned instructions,
                                       ProgramModel model = ProgramModel::model50,
                                       LiteralValues values = LiteralValues::printable) {
    return random_program_detail::Maker(pick, model, values).make(instructions);
}

// The program printed by our disassembler, every instruction's line
// encoded back; the first line whose words differ, described, or nothing
// when every line gives its instruction's words.
inline std::optional<std::string> firstRoundTripMismatch(const RandomProgram& p) {
    std::string text;
    if (disasm::appendProgram(p.words.data(), p.words.size(), text) != disasm::ProgramStatus::ok) {
        return "the disassembler refused the program";
    }
    const LineList lines = splitLines(text);
    auto hex = [](const TokenList& words, std::size_t from, std::size_t to) {
        std::string s;
        char buffer[12];
        for (std::size_t i = from; i < to; ++i) {
            std::snprintf(buffer, sizeof buffer, " %08X", words[i]);
            s += buffer;
        }
        return s;
    };
    // The listing's first line belongs to no instruction, so instruction i is expected on line i +
    // 1. This needs each instruction to print as exactly one line; an extra or missing one would
    // shift all later comparisons.
    for (std::size_t i = 0; i < p.starts.size(); ++i) {
        if (i + 1 >= lines.size()) return "the text has fewer lines than the program has instructions";
        const std::size_t from = p.starts[i];
        const std::size_t to = i + 1 < p.starts.size() ? p.starts[i + 1] : p.words.size();
        const TokenList expected(p.words.begin() + std::ptrdiff_t(from), p.words.begin() + std::ptrdiff_t(to));
        // Each line is encoded by itself, so a mismatch points to one instruction. The result
        // includes the opcode token, whose length and flags are compared too.
        const TokenList produced = encodeLine(lines[i + 1]);
        if (produced != expected) {
            return "\"" + lines[i + 1] + "\"\n  compiled" + hex(expected, 0, expected.size()) + "\n  encoded " +
                   hex(produced, 0, produced.size());
        }
    }
    return std::nullopt;
}

}  // namespace tpfasm::testing
