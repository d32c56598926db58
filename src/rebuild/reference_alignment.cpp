#include "rebuild/reference_alignment.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "assembler/encode_line.h"
#include "disassembler/print_program.h"
#include "format/operand_types.h"
#include "format/token_fields.h"
#include "format/opcodes.h"
#include "rebuild/assemble_text.h"
#include "rebuild/sequence_match.h"

namespace tpfasm {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\n'; }

// The words with every literal value set to 0: the value after a literal
// operand token of one or four 32-bit components or one or two doubles,
// and the values of an immediate constant buffer (after its length word).
TokenList literalValuesMasked(std::span<const std::uint32_t> words) {
    using format::makeLiteralToken, format::componentsOne, format::componentsFour;
    constexpr std::uint32_t scalar = makeLiteralToken(format::operandImmediate32, componentsOne);
    constexpr std::uint32_t vector = makeLiteralToken(format::operandImmediate32, componentsFour);
    constexpr std::uint32_t doubleScalar = makeLiteralToken(format::operandImmediate64, componentsOne);
    constexpr std::uint32_t doubleVector = makeLiteralToken(format::operandImmediate64, componentsFour);
    constexpr std::uint32_t block = format::makeCustomDataToken(format::customDataImmediateConstantBuffer);
    TokenList out(words.begin(), words.end());
    for (std::size_t i = 0; i < out.size();) {
        std::size_t first = i + 1, values = 0;
        if (out[i] == scalar) values = 1;
        else if (out[i] == vector || out[i] == doubleVector) values = 4;
        else if (out[i] == doubleScalar) values = 2;
        else if (i == 0 && out[i] == block && out.size() > 1) first = 2, values = out.size() - 2;
        const std::size_t end = std::min(out.size(), first + values);
        std::fill(out.begin() + std::ptrdiff_t(std::min(first, end)), out.begin() + std::ptrdiff_t(end), 0u);
        i = values == 0 ? i + 1 : end;
    }
    return out;
}

// The units of one stretch of each side that the text diff left unmatched.
struct Gap {
    std::size_t unitFrom, unitTo;                // into the list of compared units
    std::size_t instructionFrom, instructionTo;  // into the reference's instructions
};

// The texts the walk handed over that are compared with the reference's
// instructions (all but the model line and blank ones), in order, with
// the unit each is.
struct ComparedTexts {
    explicit ComparedTexts(const ByteBuffer& file) : kept(file) {}
    KeptTexts kept;
    std::deque<KeptText> texts;
    std::deque<std::uint32_t> units;

    std::string_view operator[](std::size_t k) const { return kept[texts[k]]; }
    std::size_t size() const { return texts.size(); }
};

class Aligner {
public:
    Aligner(ReferenceAlignment& out, const ComparedTexts& compared, const SpelledAlike& alike)
        : out_(out), compared_(compared), alike_(alike) {}

    void run() {
        const std::uint32_t version = out_.program.empty() ? 0 : out_.program[0];
        SymbolTable<std::string> keys;
        std::vector<Symbol> a(compared_.size()), b(out_.instructionCount());
        for (std::size_t k = 0; k < a.size(); ++k) a[k] = keys(alignmentKey(compared_[k]));
        for (std::size_t r = 0; r < b.size(); ++r) {
            const std::string printed = printedInstruction(out_.words(r), version);
            b[r] = printed.empty() ? keys.fresh() : keys(alignmentKey(printed));
        }
        const auto keep = [&](std::size_t unit, std::size_t instruction) { place(unit, UnitKind::printed, instruction); };
        forEachGap(matchRuns(a, b), Gap{0, a.size(), 0, b.size()}, keep, [&](const Gap& gap) { matchByWords(gap); });
    }

private:
    void place(std::size_t unit, UnitKind kind, std::size_t instruction) {
        out_.units[compared_.units[unit]] = {kind, std::uint32_t(instruction)};
    }

    // Hands each pair (offsets into `within`) to `pair` and every stretch
    // between them to `gap`.
    template <typename OnPair, typename OnGap>
    static void forEachGap(const std::vector<MatchedRun>& runs, const Gap& within, const OnPair& pair,
                           const OnGap& gap) {
        std::size_t unit = within.unitFrom, instruction = within.instructionFrom;
        for (const MatchedRun& run : runs) {
            const std::size_t u = within.unitFrom + run.a, i = within.instructionFrom + run.b;
            if (u > unit && i > instruction) gap(Gap{unit, u, instruction, i});
            for (std::size_t k = 0; k < run.length; ++k) pair(u + k, i + k);
            unit = u + run.length;
            instruction = i + run.length;
        }
        if (within.unitTo > unit && within.instructionTo > instruction)
            gap(Gap{unit, within.unitTo, instruction, within.instructionTo});
    }

    // A changed stretch, matched by the shape of the words (their literal
    // values aside): a text that assembles to the words of the instruction
    // it meets, or spells them as a listing printed them, stands for it;
    // any other text takes the place of that instruction, and the texts
    // left between take the places of the instructions left, in order.
    void matchByWords(const Gap& gap) {
        SymbolTable<TokenList, WordsHash> shapes;
        // The words of each text, one after another.
        TokenList encoded;
        std::vector<std::size_t> encodedAt(gap.unitTo - gap.unitFrom + 1);
        std::vector<Symbol> a(encodedAt.size() - 1), b(gap.instructionTo - gap.instructionFrom);
        for (std::size_t k = 0; k < a.size(); ++k) {
            const TokenList words = encodeLineView(compared_[gap.unitFrom + k]);
            encoded.insert(encoded.end(), words.begin(), words.end());
            encodedAt[k + 1] = encoded.size();
            a[k] = words.empty() ? shapes.fresh() : shapes(literalValuesMasked(words));
        }
        for (std::size_t r = 0; r < b.size(); ++r) b[r] = shapes(literalValuesMasked(out_.words(gap.instructionFrom + r)));
        const auto pair = [&](std::size_t unit, std::size_t instruction) {
            const std::size_t k = unit - gap.unitFrom;
            const std::span<const std::uint32_t> words =
                std::span<const std::uint32_t>(encoded).subspan(encodedAt[k], encodedAt[k + 1] - encodedAt[k]);
            const auto reference = out_.words(instruction);
            const bool same = std::equal(words.begin(), words.end(), reference.begin(), reference.end()) ||
                              (alike_ && alike_(compared_[unit], words, reference));
            place(unit, same ? UnitKind::sameWords : UnitKind::assembled, instruction);
        };
        forEachGap(matchRuns(a, b), gap, pair, [&](const Gap& changed) {
            const std::size_t n =
                std::min(changed.unitTo - changed.unitFrom, changed.instructionTo - changed.instructionFrom);
            for (std::size_t k = 0; k < n; ++k)
                place(changed.unitFrom + k, UnitKind::assembled, changed.instructionFrom + k);
        });
    }

    ReferenceAlignment& out_;
    const ComparedTexts& compared_;
    const SpelledAlike& alike_;
};

}  // namespace

std::vector<std::uint32_t> instructionStarts(const TokenList& program) {
    std::size_t end = program.size();
    if (end >= 2 && program[1] >= 2 && program[1] <= end) end = program[1];
    // Counted first, then placed: a program of short instructions has as
    // many as words, and a vector grown one by one would hold three times
    // their room while it moves.
    const auto forEach = [&](const auto& take) {
        for (std::size_t at = 2; at < end;) {
            take(at);
            const std::uint32_t token = program[at];
            std::size_t length = std::max<std::size_t>(format::OpcodeToken::length.get(token), 1);
            // A custom-data block has its length, both leading words
            // included, in the word after it.
            if (format::OpcodeToken::opcode.get(token) == format::opCustomData && at + 1 < end)
                length = std::max<std::size_t>(program[at + 1], 2);
            at += std::min(length, end - at);
        }
        take(std::max<std::size_t>(end, 2));
    };
    std::size_t count = 0;
    forEach([&](std::size_t) { ++count; });
    std::vector<std::uint32_t> out;
    if (count == 1) return out;
    out.reserve(count);
    forEach([&](std::size_t at) { out.push_back(std::uint32_t(at)); });
    return out;
}

std::vector<ReferenceInstruction> programInstructions(const TokenList& program) {
    const std::vector<std::uint32_t> starts = instructionStarts(program);
    std::vector<ReferenceInstruction> out;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) out.push_back({starts[k], starts[k + 1] - starts[k]});
    return out;
}

std::string printedInstruction(std::span<const std::uint32_t> words, std::uint32_t versionToken) {
    std::string printed;
    if (!disasm::appendOneInstruction(words.data(), words.size(), versionToken, printed)) return {};
    // Each line cleaned as the walk cleans the text's lines.
    std::string out;
    std::size_t start = 0;
    while (start <= printed.size()) {
        std::size_t end = printed.find('\n', start);
        if (end == std::string::npos) end = printed.size();
        if (start != 0) out += '\n';
        out += cleanAssemblyLine(printed.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string alignmentKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    bool blank = false;
    for (char c : text) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !key.empty()) key += ' ';
        blank = false;
        key += c;
    }
    return key;
}

ReferenceAlignment alignWithReference(const ByteBuffer& text, TokenList program, const SpelledAlike& alike) {
    ReferenceAlignment out;
    out.program = std::move(program);
    out.instructionStarts = instructionStarts(out.program);

    // The texts as the walk hands them to its encoder. The first is the
    // shader-model line: a text of another shader model than the
    // reference's reads its lines another way, and nothing of the
    // reference is kept (nor any text compared, nor a unit kept).
    ComparedTexts compared(text);
    bool first = true, sameModel = false;
    forEachEncodedText(text, [&](std::string_view source, LineNumbers) {
        if (std::exchange(first, false)) {
            const TokenList version = encodeLineView(source);
            sameModel = !out.program.empty() && version.size() == 1 && version[0] == out.program[0];
            if (sameModel) out.units.push_back({UnitKind::modelLine});
            return;
        }
        const bool blank = source.find_first_not_of(" \n") == std::string_view::npos;  // an empty key
        if (!sameModel) {
            if (!blank) ++out.assembledCount;
            return;
        }
        if (!blank) {
            compared.texts.push_back(compared.kept.keep(source));
            compared.units.push_back(std::uint32_t(out.units.size()));
        }
        out.units.push_back({blank ? UnitKind::blank : UnitKind::assembled});
    });
    if (!sameModel) return out;
    Aligner(out, compared, alike).run();
    for (const AlignedUnit& unit : out.units) {
        if (unit.kept()) ++out.keptCount;
        if (unit.kind == UnitKind::assembled) ++out.assembledCount;
    }
    return out;
}

}  // namespace tpfasm
