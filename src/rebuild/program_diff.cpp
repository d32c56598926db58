#include "rebuild/program_diff.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "assembler/encode_line.h"
#include "rebuild/assemble_text.h"
#include "rebuild/rebuild.h"
#include "container/find_shader_chunk.h"
#include "base/split_lines.h"
#include "format/fields.h"
#include "format/token_fields.h"
#include "format/opcodes.h"
#include "format/operand_types.h"

namespace tpfasm {

namespace {

constexpr std::uint32_t oneValueLiteral = format::makeLiteralToken(format::operandImmediate32, format::componentsOne);
constexpr std::uint32_t fourValueLiteral = format::makeLiteralToken(format::operandImmediate32, format::componentsFour);
constexpr std::uint32_t immediateConstantBuffer = format::makeCustomDataToken(format::customDataImmediateConstantBuffer);

// One call of the encoder during the walk.
struct EncodedText {
    std::string text;
    TokenList words;
    std::size_t lineNumber = 0;
};

// The 1-based numbers of the lines the encoder was given, found by
// matching the cleaned lines in order: the walk hands over the lines in
// text order and skips only lines that clean to nothing (or, before the
// shader-model line, lines that begin with a blank), which never match.
void numberLines(const ByteBuffer& text, std::vector<EncodedText>& encoded) {
    const LineList lines = splitLines(text.data(), text.size());
    std::size_t cursor = 0;
    auto findFrom = [&](std::string_view wanted) -> std::size_t {
        for (std::size_t j = cursor; j < lines.size(); ++j) {
            if (cleanAssemblyLine(lines[j]) == wanted) return j;
        }
        return lines.size();
    };
    for (EncodedText& e : encoded) {
        const std::string_view whole(e.text);
        const std::size_t firstBreak = whole.find('\n');
        std::size_t j = findFrom(whole.substr(0, firstBreak));
        std::size_t span = std::size_t(std::count(whole.begin(), whole.end(), '\n'));
        if (j == lines.size() && firstBreak != std::string_view::npos) {
            // A closing line without an open block: the text is the last
            // block's and then this line.
            j = findFrom(whole.substr(whole.rfind('\n') + 1));
            span = 0;
        }
        if (j == lines.size()) continue;
        e.lineNumber = j + 1;
        cursor = j + 1 + span;
    }
}

// The words of the instruction at `at`: its length field, or for a
// custom-data block the count in the word after it.
TokenList instructionAt(const TokenList& program, std::size_t at) {
    if (at >= program.size()) return {};
    std::size_t length = format::OpcodeToken::length.get(program[at]);
    if (format::OpcodeToken::opcode.get(program[at]) == format::opCustomData && at + 1 < program.size()) length = program[at + 1];
    length = std::clamp<std::size_t>(length, 1, program.size() - at);
    return TokenList(program.begin() + std::ptrdiff_t(at), program.begin() + std::ptrdiff_t(at + length));
}

bool sameWords(const TokenList& expected, const TokenList& produced, LiteralValues literals) {
    return literals == LiteralValues::ignored ? sameButForLiterals(expected, produced) : expected == produced;
}

// A modifier extension with no modifier.
constexpr std::uint32_t noOpModifierExtension = format::makeExtendedOperandToken(format::extendedOperandModifier, 0);

// Whether instruction `a` of `original` (`aLength` words at `at`) is
// instruction `b` of `rebuilt` (`bLength` words) but for operand tokens
// that carry a no-op modifier extension in `a` alone; the opcode tokens
// agree but for their length fields.
bool sameButForNoOpExtensions(const TokenList& original, std::size_t a, std::size_t aLength, const TokenList& rebuilt,
                              std::size_t b, std::size_t bLength) {
    using format::OpcodeToken;
    if (aLength <= bLength || OpcodeToken::length.set(original[a], 0) != OpcodeToken::length.set(rebuilt[b], 0)) {
        return false;
    }
    std::size_t i = 1, j = 1;
    while (i < aLength && j < bLength) {
        const std::uint32_t word = original[a + i];
        if (word == rebuilt[b + j]) {
            ++i, ++j;
        } else if (format::OperandToken::extended.in(word) &&
                   format::OperandToken::extended.set(word, 0) == rebuilt[b + j] && i + 1 < aLength &&
                   original[a + i + 1] == noOpModifierExtension) {
            i += 2, ++j;
        } else {
            return false;
        }
    }
    return i == aLength && j == bLength;
}

bool isOpaqueCustomData(std::uint32_t opcodeToken) {
    return format::OpcodeToken::opcode.get(opcodeToken) == format::opCustomData &&
           format::CustomDataToken::dataClass.get(opcodeToken) != format::customDataImmediateConstantBuffer;
}

}  // namespace

TextLimit textLimitOf(const ByteBuffer& original, const ByteBuffer& rebuilt) {
    if (original == rebuilt) return TextLimit::none;
    const TokenList before = shaderProgramWords(original), after = shaderProgramWords(rebuilt);
    if (before.size() < 2 || after.size() < 2 || before[0] != after[0]) return TextLimit::none;
    // Each program up to its length word (a chunk may hold padding after it).
    const std::size_t beforeEnd = std::min<std::size_t>(before.size(), before[1]);
    const std::size_t afterEnd = std::min<std::size_t>(after.size(), after[1]);
    bool extensions = false, customData = false;
    std::size_t a = 2, b = 2;
    while (a < beforeEnd) {
        const std::size_t aLength = std::min(instructionAt(before, a).size(), beforeEnd - a);
        const std::size_t bLength = b < afterEnd ? std::min(instructionAt(after, b).size(), afterEnd - b) : 0;
        const bool same = bLength == aLength && std::equal(before.begin() + std::ptrdiff_t(a),
                                                           before.begin() + std::ptrdiff_t(a + aLength),
                                                           after.begin() + std::ptrdiff_t(b));
        if (same) {
            a += aLength, b += bLength;
        } else if (bLength != 0 && sameButForNoOpExtensions(before, a, aLength, after, b, bLength)) {
            extensions = true;
            a += aLength, b += bLength;
        } else if (isOpaqueCustomData(before[a])) {
            customData = true;
            a += aLength;
        } else {
            return TextLimit::none;
        }
    }
    if (b != afterEnd || (!extensions && !customData)) return TextLimit::none;
    // Nothing else may differ: the original with the rebuilt program in
    // place of its own is the rebuilt container.
    ByteBuffer expected = original;
    const auto shader = findShaderChunkSpan(expected);
    if (!shader) return TextLimit::none;
    replaceChunkProgram(expected, *shader, after);
    if (expected != rebuilt) return TextLimit::none;
    return customData ? TextLimit::customDataBlock : TextLimit::noOpOperandExtension;
}

std::string_view textLimitReason(TextLimit limit) {
    switch (limit) {
        case TextLimit::noOpOperandExtension: return "a no-op operand extension dropped";
        case TextLimit::customDataBlock: return "the program holds a custom-data block the text cannot carry";
        case TextLimit::none: break;
    }
    return {};
}

TokenList shaderProgramWords(const ByteBuffer& container) {
    const auto shader = findShaderChunkSpan(container);
    if (!shader) throw std::invalid_argument("assembler: Bad shader binary");
    TokenList words(shader->dataSize / 4);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = format::readLe32(container.data() + shader->dataOffset + 4 * i);
    return words;
}

bool sameButForLiterals(const TokenList& expected, const TokenList& produced) {
    if (expected.size() != produced.size()) return false;
    std::size_t i = 0;
    while (i < expected.size()) {
        if (expected[i] != produced[i]) return false;
        std::size_t values = 0;
        if (expected[i] == oneValueLiteral) values = 1;
        if (expected[i] == fourValueLiteral) values = 4;
        if (expected[i] == immediateConstantBuffer && i + 1 < expected.size()) {
            // The length word must agree; the values after it may not.
            if (expected[i + 1] != produced[i + 1]) return false;
            values = expected[i + 1] >= 2 ? expected[i + 1] - 1 : 1;
        }
        i += 1 + values;
    }
    return true;
}

std::optional<ProgramDifference> findFirstDifference(const ByteBuffer& text, const ByteBuffer& container,
                                                     LiteralValues literals) {
    const TokenList expected = shaderProgramWords(container);

    std::vector<EncodedText> encoded;
    const AssembledText assembled = assembleText(text, [&](std::string line) {
        TokenList words = encodeLine(line);
        encoded.push_back({std::move(line), words, 0});
        return words;
    });
    numberLines(text, encoded);

    auto difference = [](const EncodedText& e, TokenList want) {
        return ProgramDifference{e.lineNumber, e.text, std::move(want), e.words};
    };

    std::size_t at = 0;
    // The lines without words since the last line that matched.
    std::vector<const EncodedText*> silent;
    for (std::size_t k = 0; k < encoded.size(); ++k) {
        const EncodedText& e = encoded[k];
        if (k == 0 && assembled.headerSeen) {
            // The shader-model line: the version word, then the length word.
            const TokenList version = instructionAt(expected, 0);
            if (e.words != version) return difference(e, version);
            at = 2;
            continue;
        }
        if (e.words.empty()) {
            silent.push_back(&e);
            continue;
        }
        const TokenList want = instructionAt(expected, at);
        if (sameWords(want, e.words, literals)) {
            at += want.size();
            silent.clear();
            continue;
        }
        // When this line's words are those of an instruction further on, and
        // no further than the lines without words could have stood for, the
        // first of those lines is where the program lost an instruction.
        std::size_t further = at + want.size();
        for (std::size_t skipped = 1; skipped <= silent.size() && further < expected.size(); ++skipped) {
            const TokenList next = instructionAt(expected, further);
            if (sameWords(next, e.words, literals)) return difference(*silent.front(), want);
            further += next.size();
        }
        return difference(e, want);
    }
    if (at < expected.size()) {
        const TokenList want = instructionAt(expected, at);
        if (!silent.empty()) return difference(*silent.front(), want);
        const std::size_t pastEnd = splitLines(text.data(), text.size()).size() + 1;
        return ProgramDifference{pastEnd, std::string(), want, TokenList()};
    }
    if (expected.size() >= 2 && expected[1] != assembled.program.size() && !encoded.empty()) {
        // Every line agrees, yet the stored length word is not the length.
        return ProgramDifference{encoded.front().lineNumber, "(program length word)", {expected[1]},
                                 {std::uint32_t(assembled.program.size())}};
    }
    return std::nullopt;
}

}  // namespace tpfasm
