/*
 * Compares two programs by the words of their instructions and shows the result as a diff of their
 * printed text. comparePrograms lists both sides through listProgram, numbers equal instructions
 * alike and stores the pairs that matchSequences finds. firstDifference and unifiedDiff work from
 * that stored result, and all three go over the pairs with forEachStretch. Positions are
 * instruction indexes, with the version word as index 0, while the lines reported are 1-based
 * lines of the printed text.
 */
#include "rebuild/program_comparison.h"

#include <algorithm>
#include <cstdio>

#include "disassembler/print_program.h"

namespace tpfasm {

namespace {

// Marks an absent instruction index; no vector index reaches this value.
constexpr std::size_t none = SIZE_MAX;
// The cap on the words a note lists; the total follows when there are more.
constexpr std::size_t wordsShown = 12;

// Each stretch between instructions that agree, and each pair that agrees,
// in order: `stretch(a0, a1, b0, b1)` for [a0, a1) of a and [b0, b1) of b
// (either may be empty, not both), `pair(a, b)`.
template <typename OnStretch, typename OnPair>
void forEachStretch(const ProgramComparison& c, const OnStretch& stretch, const OnPair& pair) {
    // a and b are the first instructions not handed on yet, so the pairs must rise on both sides.
    // With pairs (0,0) and (2,1) and three instructions each, the calls are pair(0,0),
    // stretch(1,2,1,1), pair(2,1) and stretch(3,3,2,3).
    std::size_t a = 0, b = 0;
    const auto upTo = [&](std::size_t aEnd, std::size_t bEnd) {
        if (aEnd > a || bEnd > b) stretch(a, aEnd, b, bEnd);
    };
    for (const MatchedPair& p : c.same) {
        upTo(p.a, p.b);
        pair(p.a, p.b);
        a = p.a + 1;
        b = p.b + 1;
    }
    // What follows the last pair, or both whole programs when nothing matched.
    upTo(c.a.instructions.size(), c.b.instructions.size());
}

// One instruction's place in the diff: kept (' '), removed ('-') or added
// ('+'); `partner` is the instruction of the other side it replaces or is
// replaced by, whose words the note under it is compared with.
struct Op {
    char kind;
    std::size_t a = none, b = none;
    std::size_t partner = none;
};

// Within a stretch all removals come before the additions, and partners are assigned by position.
// For [5,8) against [5,7), 5 and 6 are partnered with 5 and 6 of the other side, and the removed 7
// has none.
std::vector<Op> editScript(const ProgramComparison& c) {
    std::vector<Op> ops;
    forEachStretch(
        c,
        [&](std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
            for (std::size_t i = a0; i < a1; ++i) ops.push_back({'-', i, none, i - a0 < b1 - b0 ? b0 + (i - a0) : none});
            for (std::size_t j = b0; j < b1; ++j) ops.push_back({'+', none, j, j - b0 < a1 - a0 ? a0 + (j - b0) : none});
        },
        [&](std::size_t a, std::size_t b) { ops.push_back({' ', a, b}); });
    return ops;
}

std::string hexWord(std::uint32_t w) {
    char text[12];
    std::snprintf(text, sizeof text, "%08x", w);
    return text;
}

// "// words 4, 7: 3eaaaaab 00000000" for the words that differ from
// `other`'s, of the same length; "// words: ..." for all of them.
std::string wordsNote(std::span<const std::uint32_t> mine, std::span<const std::uint32_t> other, bool hasOther) {
    std::vector<std::size_t> at;
    // Positions are comparable only between instructions of equal length; otherwise every word
    // counts as shown and no positions are printed.
    const bool partial = hasOther && other.size() == mine.size();
    for (std::size_t k = 0; k < mine.size(); ++k)
        if (!partial || mine[k] != other[k]) at.push_back(k);
    std::string note = "// words";
    if (partial) {
        for (std::size_t k = 0; k < at.size() && k < wordsShown; ++k) note += (k == 0 ? " " : ", ") + std::to_string(at[k]);
    }
    note += ':';
    for (std::size_t k = 0; k < at.size() && k < wordsShown; ++k) note += ' ' + hexWord(mine[at[k]]);
    // With 15 differing words the note lists 12 and ends in "... (15 differ)".
    if (at.size() > wordsShown) note += " ... (" + std::to_string(at.size()) + (partial ? " differ)" : " words)");
    return note;
}

// A line feed at the end counts as starting one more, empty line, and appendPrefixed writes that
// line too.
std::size_t lineCountOf(const std::string& text) { return 1 + std::size_t(std::count(text.begin(), text.end(), '\n')); }

void appendPrefixed(std::string& out, char sign, const std::string& text) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        out += sign;
        out.append(text, start, end == std::string::npos ? std::string::npos : end - start);
        out += '\n';
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

// "-14,3" or "-14" (one line) or "-13,0" (no line: the one before).
std::string hunkRange(char sign, std::size_t first, std::size_t count) {
    std::string range(1, sign);
    range += std::to_string(count == 0 ? first - 1 : first);
    if (count != 1) range += "," + std::to_string(count);
    return range;
}

}  // namespace

// An empty program gives an empty listing, returned before the version word is read.
ListedProgram listProgram(TokenList program) {
    ListedProgram out;
    out.program = std::move(program);
    if (out.program.empty()) return out;
    // The version word is an instruction of its own, so a change of shader model shows up as a
    // difference like any other.
    out.instructions.push_back({0, 1});
    for (const ReferenceInstruction& at : programInstructions(out.program)) out.instructions.push_back(at);
    const std::uint32_t version = out.program[0];
    std::size_t line = 1;
    for (std::size_t i = 0; i < out.instructions.size(); ++i) {
        std::string text;
        if (i == 0) disasm::appendShaderModel(text, version);
        else text = printedInstruction(out.words(i), version);
        if (text.empty()) text = "// words that print as no instruction";
        out.lines.push_back(line);
        line += lineCountOf(text);
        out.texts.push_back(std::move(text));
    }
    out.lineCount = line - 1;
    return out;
}

ProgramComparison comparePrograms(TokenList a, TokenList b) {
    ProgramComparison c;
    c.a = listProgram(std::move(a));
    c.b = listProgram(std::move(b));
    // One table serves both programs, so that equal words get the same symbol on either side;
    // symbols from two tables could not be compared.
    SymbolTable<TokenList, WordsHash> instructions;
    std::vector<Symbol> as(c.a.instructions.size()), bs(c.b.instructions.size());
    for (std::size_t i = 0; i < as.size(); ++i) {
        const auto w = c.a.words(i);
        as[i] = instructions(TokenList(w.begin(), w.end()));
    }
    for (std::size_t j = 0; j < bs.size(); ++j) {
        const auto w = c.b.words(j);
        bs[j] = instructions(TokenList(w.begin(), w.end()));
    }
    c.same = matchSequences(as, bs);
    // A replaced instruction counts once, not as a removal plus an addition: a stretch of 3
    // against 1 adds 3.
    forEachStretch(
        c, [&](std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) { c.differing += std::max(a1 - a0, b1 - b0); },
        [](std::size_t, std::size_t) {});
    return c;
}

std::optional<FirstDifference> firstDifference(const ProgramComparison& c) {
    std::optional<FirstDifference> first;
    // An index past the last instruction gives the line after the listing, which is where a
    // program that ends early differs.
    const auto lineOf = [](const ListedProgram& p, std::size_t i) {
        return i < p.lines.size() ? p.lines[i] : p.lineCount + 1;
    };
    forEachStretch(
        c,
        [&](std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
            // forEachStretch cannot be stopped, so the later stretches are passed over here.
            if (first) return;
            first = FirstDifference{};
            // A side with nothing in the stretch keeps its index unset, but its line is still
            // filled in and tells where the other side's instructions would stand.
            if (a1 > a0) first->a = a0;
            if (b1 > b0) first->b = b0;
            first->lineA = lineOf(c.a, a0);
            first->lineB = lineOf(c.b, b0);
        },
        [](std::size_t, std::size_t) {});
    return first;
}

// The result is empty when the programs agree, since the two name lines are written only once a
// change is found. The context is counted in instructions, not in printed lines.
std::string unifiedDiff(const ProgramComparison& c, std::string_view nameA, std::string_view nameB,
                        std::size_t context) {
    const std::vector<Op> ops = editScript(c);
    std::string out;
    const auto lineOf = [](const ListedProgram& p, std::size_t i) {
        return i < p.lines.size() ? p.lines[i] : p.lineCount + 1;
    };
    std::size_t i = 0;
    while (true) {
        // The next change, the changes that lie close enough to share its
        // hunk, and the context around them.
        while (i < ops.size() && ops[i].kind == ' ') ++i;
        if (i == ops.size()) break;
        if (out.empty()) out = "--- " + std::string(nameA) + "\n+++ " + std::string(nameB) + "\n";
        // The indexes are unsigned, so the start is held at 0 instead of wrapping round.
        const std::size_t start = i >= context ? i - context : 0;
        std::size_t end = i + 1;
        for (std::size_t k = end; k < ops.size(); ++k) {
            if (ops[k].kind == ' ') continue;
            // k - end is the number of kept instructions between two changes. With a context of 3,
            // a gap of 6 joins them into one hunk and a gap of 7 splits them, so the contexts of
            // neighbouring hunks never overlap.
            if (k - end > 2 * context) break;
            end = k + 1;
        }
        end = std::min(ops.size(), end + context);

        // Each side's first instruction from the hunk on (past it when the
        // hunk holds none of that side: the hunk stands before it).
        std::size_t countA = 0, countB = 0, nextA = none, nextB = none;
        // The loop runs on past the hunk only to find the next instruction of a side that has none
        // in it; the counts stop at end.
        for (std::size_t k = start; k < ops.size() && (k < end || nextA == none || nextB == none); ++k) {
            if (ops[k].a != none && nextA == none) nextA = ops[k].a;
            if (ops[k].b != none && nextB == none) nextB = ops[k].b;
            if (k >= end) continue;
            if (ops[k].a != none) countA += lineCountOf(c.a.texts[ops[k].a]);
            if (ops[k].b != none) countB += lineCountOf(c.b.texts[ops[k].b]);
        }
        // No instruction of this side is left, so its count is 0 and lineOf gives lineCount + 1,
        // which hunkRange lowers to the last line.
        if (nextA == none) nextA = c.a.instructions.size();
        if (nextB == none) nextB = c.b.instructions.size();
        out += "@@ " + hunkRange('-', lineOf(c.a, nextA), countA) + " " + hunkRange('+', lineOf(c.b, nextB), countB) +
               " @@\n";
        for (std::size_t k = start; k < end; ++k) {
            const Op& op = ops[k];
            if (op.kind == ' ') {
                appendPrefixed(out, ' ', c.a.texts[op.a]);
                continue;
            }
            // A removal takes its text and words from the first program and its partner from the
            // second; an addition does the reverse.
            const ListedProgram& mine = op.kind == '-' ? c.a : c.b;
            const ListedProgram& other = op.kind == '-' ? c.b : c.a;
            const std::size_t at = op.kind == '-' ? op.a : op.b;
            appendPrefixed(out, op.kind, mine.texts[at]);
            const bool paired = op.partner != none;
            // Without a partner the empty span is not compared, and the note lists the
            // instruction's own words up to the cap.
            const std::string note =
                wordsNote(mine.words(at), paired ? other.words(op.partner) : std::span<const std::uint32_t>(), paired);
            out += op.kind;
            out += "    " + note + "\n";
        }
        // Everything up to end is written, so the search for the next change goes on from there.
        i = end;
    }
    return out;
}

}  // namespace tpfasm
