// Real listings assembled against their own containers, as a user assembles
// an edited listing: unedited, the container must come back byte for byte
// (the listing printed literals short, which the lines that stand for their
// instructions untouched keep); after one edit (a nop inserted, a literal
// changed) every instruction the edit did not touch must keep its words.
// The instruction-level diff of the nop's edit finds that one instruction.
// The committed lists of the listings that do may only grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/split_lines.h"
#include "check/assemble_checked.h"
#include "container/container_view.h"
#include "format/fields.h"
#include "format/statistics_chunk.h"
#include "rebuild/assemble_text.h"
#include "rebuild/program_comparison.h"
#include "rebuild/program_diff.h"
#include "rebuild/reference_alignment.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

// Measures, listing by listing, how well assembling a listing against its own container preserves
// the program words, first untouched and then after a single edit. measureCorpus drives it: a
// listing that fails the unedited comparison gets no edits, and the rest go on to tryNop and
// tryLiteral if instructionUnits finds as many units as the reference program has instructions.
// That equality matters because both functions use one index k for units and instructions alike.
// Results collect in one Figures per corpus, whose name lists are held against the committed ones
// at the end.
ByteBuffer toBytes(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }

// Sorting keeps the stored list independent of manifest order, and binary mode keeps the line ends
// a bare newline on Windows too. The names come by value, so the caller's list keeps its own
// order.
void writeNameList(const std::string& path, std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::ofstream out(path, std::ios::binary);
    for (const std::string& name : names) out << name << '\n';
}

// With skipChecksum set, bytes 4 to 19 may differ, while a difference at byte 3 or 20 still fails.
// The size test comes first because the loop indexes b by a's length.
bool sameOutsideChecksum(const ByteBuffer& a, const ByteBuffer& b, bool skipChecksum) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(skipChecksum && i >= 4 && i < 20)) return false;
    return true;
}

// The texts the walk encodes that stand for instructions (not the model
// line, not blanks), with the file's last line of each.
struct Unit {
    // May hold line breaks when the instruction spans several lines; tryLiteral passes over such
    // units.
    std::string text;
    // Counted from one, as withLineAfter and withLineReplaced expect.
    std::size_t lastLine;
};

// Uses the walk of assembleTextNumbered just to split the text into units: the callback notes the
// source and returns no tokens, and the walk's own result is dropped.
std::vector<Unit> instructionUnits(const ByteBuffer& text) {
    std::vector<Unit> units;
    bool model = true;
    assembleTextNumbered(text, [&](std::string_view source, LineNumbers lines) {
        // The exchange yields true on the first call alone, which drops the model line; an empty
        // key drops blanks. The view is copied into a string so that the unit does not depend on
        // the walk's storage.
        if (!std::exchange(model, false) && alignmentKey(source) != "") units.push_back({std::string(source), lines.back()});
        return TokenList();
    });
    return units;
}

// Line numbers start at one: lines A, B, C with number 2 give A, B, added, C. Zero or a number
// past the end adds nothing.
std::string withLineAfter(const ByteBuffer& text, std::size_t lineNumber, const std::string& added) {
    const LineList lines = splitLines(text.data(), text.size());
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i] + "\n";
        if (i + 1 == lineNumber) out += added + "\n";
    }
    return out;
}

// The replacement comes without a newline, since the loop appends one, and takes the place of a
// single line, so a unit of several lines cannot be swapped through here.
std::string withLineReplaced(const ByteBuffer& text, std::size_t lineNumber, const std::string& replaced) {
    const LineList lines = splitLines(text.data(), text.size());
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i + 1 == lineNumber ? replaced : lines[i]) + "\n";
    return out;
}

// The container of an assembly without errors, or nothing.
std::optional<ByteBuffer> assembledContainer(const std::string& text, const ByteBuffer& container) {
    // No WordsFrom is passed, so edits are assembled in the same default mode as the unedited
    // check that a listing must pass first.
    CheckedAssembly result = assembleChecked(prepareToolText(toBytes(text)), container);
    if (result.hasErrors()) return std::nullopt;
    // A member of a local is not moved implicitly on return; without std::move the buffer would be
    // copied.
    return std::move(result.container);
}

// The words of the statistics chunk, or none.
std::vector<std::uint32_t> statisticsWords(const ByteBuffer& container) {
    std::vector<std::uint32_t> words;
    const auto count = readChunkCount(container);
    // An unreadable chunk count ends the loop at once, with the same empty result as a container
    // without the chunk.
    for (std::uint32_t k = 0; count && k < *count; ++k) {
        const auto span = readChunk(container, k);
        if (!span || span->tag != format::tagStat) continue;
        // Takes whole words: ten bytes of data would give the words at 0 and 4 and leave out the
        // last two bytes.
        for (std::size_t w = 0; w + 4 <= span->dataSize; w += 4)
            words.push_back(format::readLe32(container.data() + span->dataOffset + w));
    }
    return words;
}

// The tried counters are the denominators of the report: they rise before an edit is assembled,
// while a name joins nop or literal only once the result holds up.
struct Figures {
    std::size_t listings = 0, identicalFromText = 0;
    std::vector<std::string> unchanged, nop, literal;
    std::size_t nopTried = 0, literalTried = 0, literalLineExact = 0, literalWarned = 0;
};

// A nop after the middle instruction past the declarations: the program
// must be the reference's with the nop's word there.
void tryNop(const std::string& name, const ByteBuffer& text, const ByteBuffer& container,
            const std::vector<Unit>& units, const TokenList& reference, Figures& f) {
    // Ends one past the last declaration, or at zero when there is none.
    std::size_t firstBody = 0;
    for (std::size_t k = 0; k < units.size(); ++k)
        if (alignmentKey(units[k].text).starts_with("dcl_")) firstBody = k + 1;
    if (firstBody >= units.size()) return;
    // With 4 declarations among 10 units, k is 4 + 6 / 2 = 7. The return above keeps k below
    // units.size(), which the index into the reference's instructions relies on.
    const std::size_t k = firstBody + (units.size() - firstBody) / 2;
    ++f.nopTried;
    // Inserting after the unit's last line puts the nop behind an instruction of several lines
    // instead of inside it.
    const auto built = assembledContainer(withLineAfter(text, units[k].lastLine, "nop"), container);
    const auto produced = built ? std::optional<TokenList>(shaderProgramWords(*built)) : std::nullopt;
    // The statistics follow: one instruction more, every other counter kept.
    if (built) {
        std::vector<std::uint32_t> expected = statisticsWords(container);
        // Without statistics words the list stays empty, and the rebuilt container must then give
        // none either.
        if (!expected.empty()) ++expected[format::statInstructions];
        EXPECT_EQ(statisticsWords(*built), expected) << name << ": the statistics after a nop";
    }
    const std::vector<ReferenceInstruction> at = programInstructions(reference);
    TokenList expected = reference;
    expected.insert(expected.begin() + std::ptrdiff_t(at[k].offset + at[k].length), 0x0100003Au);
    // The second word holds the program's length in words, so it must count the inserted one.
    expected[1] += 1;
    // A mismatch is no failure by itself: the name stays off the list, which fails the test if the
    // committed list has it.
    if (produced && *produced == expected) {
        f.nop.push_back(name);
        // The instruction-level diff finds the one inserted and nothing else.
        const ProgramComparison diff = comparePrograms(reference, *produced);
        EXPECT_EQ(diff.differing, 1u) << name;
        const auto first = firstDifference(diff);
        // The nop follows instruction k, so it is at k + 1 counted from zero and k + 2 counted
        // from one: for k = 7, b must be 9. An absent a means the reference has no counterpart.
        EXPECT_TRUE(first && !first->a && first->b == k + 2) << name;
    }
}

// The first float literal of the program body changed: every other
// instruction must keep the reference's words.
void tryLiteral(const std::string& name, const ByteBuffer& text, const ByteBuffer& container,
                const std::vector<Unit>& units, const TokenList& reference, Figures& f) {
    // Ends at the first unit whose first literal qualifies, so a listing is tried at most once.
    for (std::size_t k = 0; k < units.size(); ++k) {
        const std::string& line = units[k].text;
        const std::size_t open = line.find("l(");
        if (line.find('\n') != std::string::npos || open == std::string::npos) continue;
        const std::size_t end = line.find_first_of(",)", open);
        // The first component alone: l(1.000000,2.000000) gives 1.000000.
        const std::string value = line.substr(open + 2, end - open - 2);
        // The decimal point tells floats from integers, and '#' rules out spellings such as
        // 1.#INF00, which some C runtimes print for infinity.
        if (value.find('.') == std::string::npos || value.find('#') != std::string::npos) continue;
        // A value already at 0.500000 becomes 0.250000, since writing it again would change
        // nothing.
        const std::string edited =
            line.substr(0, open + 2) + (value == "0.500000" ? "0.250000" : "0.500000") + line.substr(end);
        ++f.literalTried;
        const std::string editedText = withLineReplaced(text, units[k].lastLine, edited);
        // Called directly, not through assembledContainer, because the diagnostics are needed
        // below.
        const CheckedAssembly result = assembleChecked(prepareToolText(toBytes(editedText)), container);
        if (result.hasErrors()) return;
        const TokenList produced = shaderProgramWords(result.container);
        const std::vector<ReferenceInstruction> was = programInstructions(reference), now = programInstructions(produced);
        // With a different number of instructions, equal indices would no longer name the same
        // instruction.
        if (was.size() != now.size()) return;
        for (std::size_t i = 0; i < was.size(); ++i) {
            if (i == k) continue;
            // Each program has its own offsets because the edited instruction may change length
            // and shift those behind it. Passing both ends makes std::equal reject differing
            // lengths too.
            if (!std::equal(reference.begin() + std::ptrdiff_t(was[i].offset),
                            reference.begin() + std::ptrdiff_t(was[i].offset + was[i].length),
                            produced.begin() + std::ptrdiff_t(now[i].offset),
                            produced.begin() + std::ptrdiff_t(now[i].offset + now[i].length)))
                return;
        }
        f.literal.push_back(name);
        // The edited line itself: exact when only the changed value moved
        // (the one word), else the other values it spelt short were warned of.
        std::size_t moved = 0;
        for (std::size_t w = 0; w < was[k].length; ++w)
            moved += reference[was[k].offset + w] != produced[now[k].offset + w];
        // If the reference holds exactly one third where the listing prints 0.333333, changing the
        // literal beside it moves two words, its own and the rounded one, so the line is not
        // exact.
        if (moved <= 1) ++f.literalLineExact;
        // Matches on the wording of the message, so rewording that diagnostic would drop this
        // count to zero without failing the test.
        if (std::any_of(result.diagnostics.begin(), result.diagnostics.end(), [](const Diagnostic& d) {
                return d.message.find("printed short") != std::string::npos;
            }))
            ++f.literalWarned;
        return;
    }
}

void measureCorpus(const testing::Corpus& corpus) {
    const auto root = testing::corpusRoot(corpus);
    // GTEST_SKIP returns from this function, so nothing below runs without a corpus.
    if (!root) GTEST_SKIP() << testing::corpusMissingMessage(corpus);
    // The order unchanged, nop, literal is shared by lists, were, now and what, which the loops at
    // the end index together.
    const std::string lists[3] = {testing::baselinePath(corpus, "edit_unchanged.txt"),
                                  testing::baselinePath(corpus, "edit_nop.txt"),
                                  testing::baselinePath(corpus, "edit_literal.txt")};
    // Read up front because the same files may be rewritten at the end.
    const std::set<std::string> were[3] = {testing::readNameList(lists[0]), testing::readNameList(lists[1]),
                                           testing::readNameList(lists[2])};
    Figures f;
    for (const auto& entry : testing::readManifest(*root)) {
        const auto asmPath = *root / (entry.name + ".asm");
        if (!std::filesystem::is_regular_file(asmPath)) continue;
        ++f.listings;
        const ByteBuffer text = prepareToolText(toBytes(testing::readFileText(asmPath)));
        const ByteBuffer container = toBytes(testing::readFileText(*root / (entry.name + ".bin")));
        const bool foreign = entry.hasNote("foreign-checksum");

        // Counted for the report alone; whether edits are tried depends on the second assembly.
        const CheckedAssembly fromText = assembleChecked(text, container, WordsFrom::text);
        if (!fromText.hasErrors() && sameOutsideChecksum(fromText.container, container, foreign)) ++f.identicalFromText;
        const CheckedAssembly kept = assembleChecked(text, container);
        // An edit is tried only on a listing that comes back identical, as otherwise a difference
        // could not be put down to the edit.
        if (kept.hasErrors() || !sameOutsideChecksum(kept.container, container, foreign)) {
            const auto firstError = std::find_if(kept.diagnostics.begin(), kept.diagnostics.end(),
                                                 [](const Diagnostic& d) { return d.severity == Severity::error; });
            std::printf("not identical: %s (%zu kept, %zu assembled)%s%s\n", entry.name.c_str(),
                        kept.keptInstructions, kept.assembledInstructions,
                        firstError == kept.diagnostics.end() ? "" : ": line " , firstError == kept.diagnostics.end()
                            ? "" : (std::to_string(firstError->line) + ": " + firstError->message).c_str());
            continue;
        }
        f.unchanged.push_back(entry.name);

        const TokenList reference = shaderProgramWords(container);
        const std::vector<Unit> units = instructionUnits(text);
        if (units.size() != programInstructions(reference).size()) continue;  // a line stands for no instruction
        tryNop(entry.name, text, container, units, reference, f);
        tryLiteral(entry.name, text, container, units, reference, f);
    }
    std::printf("edits on the %s corpus: %zu listings; unedited, %zu give their container byte for byte "
                "(%zu assembled from the text alone); a nop inserted: %zu of %zu keep every other "
                "instruction's words; a literal changed: %zu of %zu keep every other instruction's words "
                "(%zu with the edited line exact but for the new value, %zu warned of a value printed short)\n",
                corpus.baselinePrefix[0] ? "sm51" : "main", f.listings, f.unchanged.size(), f.identicalFromText,
                f.nop.size(), f.nopTried, f.literal.size(), f.literalTried, f.literalLineExact, f.literalWarned);

    const std::vector<std::string>* now[3] = {&f.unchanged, &f.nop, &f.literal};
    const char* what[3] = {"gave its container unedited", "kept its words around an inserted nop",
                           "kept its words around a changed literal"};
    // Checks one way: a committed name missing from this run fails, while a new name passes. It
    // runs before any recording, so a recording run still reports lost names.
    for (int i = 0; i < 3; ++i) {
        const std::set<std::string> have(now[i]->begin(), now[i]->end());
        for (const std::string& name : were[i])
            if (!have.count(name)) ADD_FAILURE() << name << " " << what[i] << " and no longer does";
    }
    // TPFASM_WRITE_BASELINE=1 records this run's lists as the new baseline.
    if (const char* write = std::getenv("TPFASM_WRITE_BASELINE"); write && std::string(write) == "1")
        for (int i = 0; i < 3; ++i) writeNameList(lists[i], *now[i]);
    // With no listings and empty committed lists, the checks above would pass without having
    // measured anything.
    EXPECT_GT(f.listings, 0u) << "no pair with a listing was found";
}

// One test per corpus, so a missing corpus skips its own test and leaves the other to run.
TEST(EditAlignmentCorpus, UntouchedInstructionsKeepTheirWords) { measureCorpus(testing::mainCorpus); }

TEST(EditAlignmentCorpusSm51, UntouchedInstructionsKeepTheirWords) { measureCorpus(testing::sm51Corpus); }

}  // namespace
}  // namespace tpfasm
