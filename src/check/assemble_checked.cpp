#include "check/assemble_checked.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "assembler/encode_line.h"
#include "check/print_back.h"
#include "disassembler/read_back.h"
#include "check/short_literals.h"
#include "check/validate_program.h"
#include "disassembler/reflection_signature.h"
#include "format/fields.h"
#include "format/token_fields.h"
#include "assembler/header_tables.h"
#include "rebuild/assemble_text.h"
#include "rebuild/follow_header.h"
#include "rebuild/program_diff.h"
#include "rebuild/rebuild.h"
#include "rebuild/reference_alignment.h"

namespace tpfasm {

namespace {

// Indexed by the high half of a version token: 0x00010050 >> 16 is 1, a vertex shader. An index
// must be checked to be below 6 first.
constexpr const char* programTypeNames[] = {"pixel", "vertex", "geometry", "hull", "domain", "compute"};

// Quotes text for a message. A run of blanks and line feeds becomes one space, and those at either
// end vanish, so a block of lines fits on one. Text over 160 characters keeps its first 157 and
// gets three dots.
std::string shown(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == '\n' || c == ' ') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    if (out.size() > 160) out = out.substr(0, 157) + "...";
    return "'" + out + "'";
}

// The diagnostics of the texts handed over by the walk: a line, or a
// block of lines joined by line feeds, with the file's line of each. With
// an alignment, a text that stands for an instruction of the reference
// untouched gives that instruction's words; one that reads as our
// disassembler prints them has nothing to check in it.
class LineChecker {
public:
    // `file` is the text the walk reads, kept while the checker's lines are.
    LineChecker(std::vector<Diagnostic>& out, const ReferenceAlignment* alignment, const ByteBuffer& file)
        : out_(out), alignment_(alignment), lines_(file) {}

    TokenList operator()(std::string_view text, LineNumbers lineNumbers) {
        const AlignedUnit unit = nextUnit();
        // An indented comment, once cut, leaves blanks: nothing to say.
        if (modelLineSeen_ && text.find_first_not_of(' ') == std::string_view::npos) return encodeLineView(text);
        if (modelLineSeen_ && unit.kind == UnitKind::printed) return keep(text, lineNumbers, unit.instruction);
        ExplainedLine line = encodeLineExplained(text);
        if (!modelLineSeen_) {
            modelLineSeen_ = true;
            checkModelLine(text, lineNumbers, line.tokens);
            if (line.tokens.empty()) notAssembled_ += lineNumbers.size();
            position_ = line.tokens.size() + 1;  // the length word follows
            return std::move(line.tokens);
        }
        const std::string_view written = text.substr(firstNonBlank(text));
        const std::size_t before = out_.size();
        // A second shader-model line: its word would end the program where
        // it stands, so it is left out, and this is the one fault told.
        const bool secondModel = isVersionWord(line.tokens);
        if (secondModel) {
            add(text, lineNumbers, firstNonBlank(text), written.size(),
                "a second shader-model line: the program is " + printVersion(version_.value_or(line.tokens[0])) +
                    " from line " + std::to_string(modelLine_) + "; this line is not assembled");
            line.tokens.clear();
        }
        // A line that gives the reference's words, or them but for literals
        // it spells as a listing printed them, keeps them; it is checked as
        // any line assembled from its text.
        const bool sameWords = !secondModel && unit.kind == UnitKind::sameWords;
        TokenList words;
        if (sameWords) words.assign(alignment_->words(unit.instruction).begin(), alignment_->words(unit.instruction).end());
        else words = line.tokens;
        const std::size_t at = position_;
        position_ += words.size();
        // "#line 12" markers of debug listings name a source line; no words.
        if (written.starts_with("#line")) return words;
        ++(sameWords ? kept_ : assembled_);
        if (words.empty()) notAssembled_ += lineNumbers.size();
        // The rows of a block whose opening line is missing: one fault.
        const bool strayRow = line.tokens.empty() && written.starts_with('{');
        if (strayRow) {
            if (!strayRows_)
                add(text, lineNumbers, firstNonBlank(text), written.size(),
                    "a row of a '{ {' block, but no block is open: its opening line is missing");
        } else if (!secondModel) {
            addNotes(text, lineNumbers, line.notes);
        }
        strayRows_ = strayRow;
        if (line.notes.empty() && !strayRow && !secondModel) {
            if (line.tokens.empty()) {
                add(text, lineNumbers, firstNonBlank(text), 1, "no encoding for this line");
            } else {
                checkPrintedBack(text, lineNumbers, line.tokens);
                if (!sameWords && unit.instruction != AlignedUnit::none)
                    checkMovedLiterals(text, lineNumbers, line.tokens, unit.instruction);
            }
        }
        // The validator reads every line with words, and is told of the
        // wrong ones (those without words too).
        const bool wrong = strayRow || std::any_of(out_.begin() + std::ptrdiff_t(before), out_.end(),
                                                   [](const Diagnostic& d) { return d.severity == Severity::error; });
        if (!words.empty() || wrong) lines_.add({at, lineNumbers.front(), text, wrong});
        return words;
    }

    std::optional<std::uint32_t> version() const { return version_; }
    std::size_t modelLine() const { return modelLine_; }
    // The lines with words and the wrong ones, for the validator.
    ProgramLines takeLines() { return std::move(lines_); }
    std::size_t kept() const { return kept_; }
    std::size_t assembled() const { return assembled_; }
    // The text's lines that gave no words (a block: all its lines).
    std::size_t linesNotAssembled() const { return notAssembled_; }

private:
    // The one word of a shader-model line.
    static bool isVersionWord(const TokenList& tokens) {
        using format::VersionToken;
        if (tokens.size() != 1) return false;
        const std::uint32_t word = tokens[0];
        // Nothing but the version's fields, and a program type there is.
        return VersionToken::programType.get(word) < 6 &&
               word == (VersionToken::programType.make(VersionToken::programType.get(word)) |
                        VersionToken::major.make(VersionToken::major.get(word)) |
                        VersionToken::minor.make(VersionToken::minor.get(word)));
    }

    // The encoders' reasons, but none about a piece that overlaps one an
    // earlier reason is about (a literal of the wrong shape, then each of
    // its values): one fault, one message.
    void addNotes(std::string_view text, LineNumbers lineNumbers, const std::vector<EncodeNote>& notes) {
        // [from, to] of each piece told, by from: they do not overlap, so the
        // one that starts last at or before a piece's end is the only one
        // it can meet (a block of many faulty rows has as many notes).
        std::map<std::size_t, std::size_t> told;
        const auto overlapsTold = [&](std::size_t from, std::size_t to) {
            const auto after = told.upper_bound(to);
            return after != told.begin() && std::prev(after)->second >= from;
        };
        for (const EncodeNote& note : notes) {
            const std::size_t from = note.offset, to = note.offset + note.length;
            // A piece the line lacks ("missing literal value") stands at its
            // end: after another reason, it is that one's consequence.
            const bool placeless = note.length == 0 && note.offset >= text.size();
            if ((placeless && !told.empty()) || overlapsTold(from, to)) continue;
            add(text, lineNumbers, note.offset, note.length, note.message);
            told.emplace(from, to);
        }
    }

    // How the alignment placed the next text; assembled and in no place
    // without one (or when the walk hands over more texts than it saw).
    AlignedUnit nextUnit() {
        const std::size_t at = unitIndex_++;
        if (alignment_ == nullptr || at >= alignment_->units.size()) return {};
        return alignment_->units[at];
    }

    TokenList keep(std::string_view text, LineNumbers lineNumbers, std::size_t instruction) {
        const auto words = alignment_->words(instruction);
        lines_.add({position_, lineNumbers.front(), text});
        position_ += words.size();
        ++kept_;
        return TokenList(words.begin(), words.end());
    }

    // A changed line that still spells a literal as the listing printed
    // the reference's value there, which reads as another value.
    void checkMovedLiterals(std::string_view text, LineNumbers lineNumbers, const TokenList& tokens,
                            std::size_t instruction) {
        for (const ShortLiteral& literal : compareLiterals(text, tokens, alignment_->words(instruction)).printedShort) {
            add(text, lineNumbers, literal.offset, literal.length,
                shown(text.substr(literal.offset, literal.length)) +
                    " is the reference's value printed short and assembles to another value; the "
                    "reference's value here is " +
                    literal.exact,
                Severity::warning);
        }
    }

    // The piece of `text` from `offset` to the next blank or separator
    // outside brackets: "r0.xyzw", "-r1.x", "l(1, 2, 3, 0)", "cb0[r0.x + 1].x".
    static std::string_view operandAt(std::string_view text, std::size_t offset) {
        std::size_t end = offset;
        for (int depth = 0; end < text.size(); ++end) {
            const char c = text[end];
            if (c == '(' || c == '[') ++depth;
            else if ((c == ')' || c == ']') && depth-- == 0) break;
            else if (depth == 0 && (c == ' ' || c == ',' || c == '\n')) break;
        }
        return text.substr(offset, std::max<std::size_t>(1, end - offset));
    }

    static std::size_t firstNonBlank(std::string_view text) {
        const std::size_t at = text.find_first_not_of(' ');
        return at == std::string_view::npos ? 0 : at;
    }

    // The places of the line feeds in `text` (a block's lines joined),
    // found once for all the diagnostics of that text: counted again from
    // its start for each, the errors of a block of many faulty lines
    // would cost the square of its length.
    const std::vector<std::size_t>& lineBreaks(std::string_view text) {
        if (text.data() != indexed_.data() || text.size() != indexed_.size()) {
            indexed_ = text;
            breaks_.clear();
            for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
                breaks_.push_back(at);
        }
        return breaks_;
    }

    // `offset` into `text` as a line and column of the file.
    void add(std::string_view text, LineNumbers lineNumbers, std::size_t offset, std::size_t length,
             std::string message, Severity severity = Severity::error) {
        offset = std::min(offset, text.size());
        const std::vector<std::size_t>& breakAt = lineBreaks(text);
        const std::size_t breaks = std::size_t(std::lower_bound(breakAt.begin(), breakAt.end(), offset) - breakAt.begin());
        const std::size_t lineStart = breaks == 0 ? 0 : breakAt[breaks - 1] + 1;
        Diagnostic d;
        d.line = lineNumbers[std::min(breaks, lineNumbers.size() - 1)];
        d.column = offset - lineStart + 1;
        d.length = std::max<std::size_t>(1, length);
        d.severity = severity;
        d.message = std::move(message);
        out_.push_back(std::move(d));
    }

    void checkModelLine(std::string_view text, LineNumbers lineNumbers, const TokenList& tokens) {
        modelLine_ = lineNumbers.front();
        const std::size_t start = firstNonBlank(text);
        if (!isVersionWord(tokens)) {
            add(text, lineNumbers, start, text.size() - start,
                "expected the shader-model line (such as ps_5_0), found " + shown(text));
            return;
        }
        version_ = tokens[0];
        const std::string printed = printVersion(tokens[0]);
        if (compareWithPrinted(text, printed)) {
            add(text, lineNumbers, start, text.size() - start,
                "unknown shader model " + shown(text) + " (read as " + printed + ")");
            return;
        }
        const std::uint32_t major = format::VersionToken::major.get(tokens[0]);
        const std::uint32_t minor = format::VersionToken::minor.get(tokens[0]);
        if (!((major == 4 && minor <= 1) || (major == 5 && minor <= 1))) {
            add(text, lineNumbers, start, text.size() - start,
                "shader model " + printed + " is not one of 4_0, 4_1, 5_0 and 5_1");
        }
    }

    void checkPrintedBack(std::string_view text, LineNumbers lineNumbers, const TokenList& tokens) {
        const std::optional<std::string> printed = printTokens(tokens, version_.value_or(0));
        if (!printed) {
            add(text, lineNumbers, firstNonBlank(text), 1, "the words of this line do not read back as an instruction");
            return;
        }
        const auto difference = compareWithPrinted(text, *printed);
        if (!difference) return;
        const std::string assembled = shown(*printed);
        switch (difference->kind) {
            case PrintedDifference::Kind::differs:
                add(text, lineNumbers, difference->offset, difference->length,
                    shown(text.substr(difference->offset, difference->length)) +
                        " is not assembled as written: the line assembles to " + assembled);
                return;
            case PrintedDifference::Kind::extra: {
                // ", r1.x" after the last operand is an operand too many.
                std::size_t offset = difference->offset, length = difference->length;
                const bool operand = text[offset] == ',';
                while (length > 1 && (text[offset] == ',' || text[offset] == ' ')) ++offset, --length;
                add(text, lineNumbers, offset, length,
                    std::string(operand ? "extra operand " : "extra text ") + shown(text.substr(offset, length)) +
                        ": the line assembles to " + assembled);
                return;
            }
            case PrintedDifference::Kind::missing:
                add(text, lineNumbers, difference->offset, 1,
                    "the line ends early: it assembles to " + assembled);
                return;
            case PrintedDifference::Kind::missingMark: {
                const std::string_view piece = operandAt(text, difference->offset);
                add(text, lineNumbers, difference->offset, piece.size(),
                    std::string("expected '") + difference->mark + "' before " + shown(piece));
                return;
            }
        }
    }

    std::vector<Diagnostic>& out_;
    const ReferenceAlignment* alignment_;
    std::size_t unitIndex_ = 0;
    std::size_t kept_ = 0;
    std::size_t assembled_ = 0;
    bool modelLineSeen_ = false;
    std::optional<std::uint32_t> version_;
    std::size_t modelLine_ = 0;
    std::size_t position_ = 0;  // of the next line's words in the program
    ProgramLines lines_;  // their texts kept as parts of the file where they are
    std::string_view indexed_;  // the text whose line feeds breaks_ holds
    std::vector<std::size_t> breaks_;
    bool strayRows_ = false;  // the last line was a row of a block never opened
    std::size_t notAssembled_ = 0;
};

bool sortedByLine(const Diagnostic& a, const Diagnostic& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// The tags of the chunks rebuilt, in the container's order.
std::vector<std::string> rebuiltTags(const ByteBuffer& container, const std::vector<ChunkData>& tables,
                                     const std::vector<ChunkData>& statistics) {
    std::vector<std::string> tags;
    const auto count = readChunkCount(container);
    for (std::uint32_t k = 0; count && k < *count; ++k) {
        const auto span = readChunk(container, k);
        if (!span) continue;
        for (const std::vector<ChunkData>* chunks : {&tables, &statistics}) {
            for (const ChunkData& chunk : *chunks) {
                if (chunk.tag == span->tag) tags.push_back(format::tagText(chunk.tag));
            }
        }
    }
    return tags;
}

Diagnostic headerDiagnostic(const HeaderNote& note, Severity severity = Severity::error) {
    Diagnostic d;
    d.severity = severity;
    d.line = note.line;
    d.column = note.column;
    d.length = note.length;
    d.message = note.message;
    return d;
}

Diagnostic atLine(std::size_t line, std::string message, Severity severity = Severity::error) {
    Diagnostic d;
    d.line = line;
    d.column = line == 0 ? 0 : 1;
    d.severity = severity;
    d.message = std::move(message);
    return d;
}

// The program type of the text against the container's program.
void checkProgramType(const ByteBuffer& container, std::uint32_t version, std::size_t line,
                      std::vector<Diagnostic>& out) {
    TokenList words;
    try {
        words = shaderProgramWords(container);
    } catch (const std::exception&) {
        return;  // an unreadable container is told by the rebuild
    }
    if (words.empty()) return;
    using format::VersionToken;
    const std::uint32_t theirs = VersionToken::programType.get(words[0]), ours = VersionToken::programType.get(version);
    const std::string textModel = printVersion(version), containerModel = printVersion(words[0]);
    if (theirs != ours) {
        const std::string theirName = theirs < 6 ? programTypeNames[theirs] : "unknown";
        out.push_back(atLine(line, "a " + std::string(programTypeNames[ours]) + " shader (" + textModel + ") for a " +
                                       theirName + " shader's container (" + containerModel + ")"));
    } else if (VersionToken::major.get(words[0]) != VersionToken::major.get(version) ||
               VersionToken::minor.get(words[0]) != VersionToken::minor.get(version)) {
        out.push_back(atLine(line, "the container's program is " + containerModel + ", the text's " + textModel +
                                       "; its other chunks were made for " + containerModel,
                             Severity::warning));
    }
}

}  // namespace

ByteBuffer prepareToolText(ByteBuffer text) {
    // In place: a text may be as large as the memory allows.
    if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) text.erase(text.begin(), text.begin() + 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) text[i] = '\n';
    }
    return text;
}

std::uint64_t checkMemoryBound(const ByteBuffer& text, std::size_t containerBytes) {
    const std::uint64_t lines = std::uint64_t(std::count(text.begin(), text.end(), std::uint8_t('\n'))) + 1;
    return 8 * std::uint64_t(text.size()) + 128 * lines + 8 * std::uint64_t(containerBytes);
}

bool CheckedAssembly::hasErrors() const {
    // Either problem alone counts as an error, even with no diagnostics; warnings never do.
    if (!containerProblem.empty() || !readBackProblem.empty()) return true;
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::error; });
}

namespace {

// The alignment of `text` with the container's program, when the words of
// untouched lines come from it and the container has a program.
std::optional<ReferenceAlignment> alignment(const ByteBuffer& text, const ByteBuffer* container, WordsFrom from) {
    if (container == nullptr || from != WordsFrom::reference) return std::nullopt;
    TokenList program;
    try {
        program = shaderProgramWords(*container);
    } catch (const std::exception&) {
        return std::nullopt;  // an unreadable container is told by the rebuild
    }
    return alignWithReference(text, std::move(program), spellsReferenceAsPrinted);
}

struct WalkResult {
    AssembledText assembled;
    std::size_t kept = 0;
    std::size_t assembledLines = 0;
    std::size_t notAssembled = 0;  // the text's lines that gave no words
};

// The lines from `first` (1-based) to the end of the text that hold more
// than blanks and a comment.
std::size_t linesWithTextFrom(const ByteBuffer& text, std::size_t first) {
    std::size_t count = 0, line = 1;
    bool content = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            if (line >= first && content) ++count;
            content = false;
            ++line;
        } else if (!content && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
            content = !(text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/');
            // A comment: the rest of the line says nothing.
            while (!content && i + 1 < text.size() && text[i + 1] != '\n') ++i;
        }
    }
    return count;
}

// The text up to and with line `line` (1-based): a listing's comment
// header and its shader-model line.
std::string_view textThroughLine(const ByteBuffer& text, std::size_t line) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size() && seen < line; ++end) {
        if (text[end] == '\n') ++seen;
    }
    return {reinterpret_cast<const char*>(text.data()), end};
}

// The walk with every check on the text; `container` (may be null) for
// the program type, the signatures and, as `from` says, the words of
// untouched lines.
WalkResult checkWalk(const ByteBuffer& text, const ByteBuffer* container, WordsFrom from,
                     std::vector<Diagnostic>& out) {
    std::optional<ReferenceAlignment> aligned = alignment(text, container, from);
    LineChecker checker(out, aligned ? &*aligned : nullptr, text);
    AssembledText assembled = assembleTextNumbered(
        text, [&](std::string_view line, LineNumbers numbers) { return checker(line, numbers); });
    // The words of the reference are in the program now: the validator
    // does not need the alignment beside it.
    aligned.reset();

    if (!assembled.headerSeen) {
        out.push_back(atLine(1, "missing shader-model line (such as ps_5_0): the text has no program"));
    }
    if (assembled.zeroByteLine != 0) {
        out.push_back(atLine(assembled.zeroByteLine,
                             "a zero byte begins this line, which ends the text: this line and every later one are "
                             "left out"));
    }
    std::size_t notAssembled = checker.linesNotAssembled();
    ProgramLines lines = checker.takeLines();
    if (assembled.openBlockLine != 0) {
        out.push_back(atLine(assembled.openBlockLine, "this block is never closed by '} }': its lines give no words"));
        notAssembled += linesWithTextFrom(text, assembled.openBlockLine);
        // Every line after its opening went into it: a wrong line at the
        // program's end, which may have held any opening or end.
        lines.add({assembled.program.size(), assembled.openBlockLine, "", true});
    }
    if (const auto version = checker.version()) {
        if (container) checkProgramType(*container, *version, checker.modelLine(), out);
        // The validator reads the program as the rebuild will store it,
        // with its length word set (as the rebuild sets it).
        TokenList& program = assembled.program;
        if (assembled.lengthWord < program.size()) program[assembled.lengthWord] = std::uint32_t(program.size());
        if (assembled.lengthWord == 1) {
            for (Diagnostic& d : validateProgram(program, lines, container, textThroughLine(text, checker.modelLine())))
                out.push_back(std::move(d));
        }
    }
    std::stable_sort(out.begin(), out.end(), sortedByLine);
    return {std::move(assembled), checker.kept(), checker.assembled(), notAssembled};
}

}  // namespace

// Why the container's signature chunks cannot be read, for each that
// cannot: the check would compare the program with nothing, and a rebuild
// would keep the broken chunk.
std::vector<std::string> unreadableSignatures(const ByteBuffer& container) {
    return unreadableSignatures(container.data(), container.size());
}

namespace {

// The container with the chunks of the header's tables that the edit
// changed, as the program is checked against it, and what the header
// says of itself.
struct TablesFollowed {
    ListingHeader header;
    FollowedChunks tables;
    ByteBuffer container;  // empty when no table changed

    TablesFollowed(const ByteBuffer& text, const ByteBuffer& reference)
        : header(readListingHeader(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()))),
          tables(followHeaderTables(reference, header)) {
        if (tables.chunks.empty()) return;
        container = reference;
        replaceChunks(container, tables.chunks);
    }
    const ByteBuffer& checkedAgainst(const ByteBuffer& reference) const {
        return tables.chunks.empty() ? reference : container;
    }
    void addNotes(std::vector<Diagnostic>& out) const {
        for (const HeaderNote& note : header.notes) out.push_back(headerDiagnostic(note));
        for (const HeaderNote& note : tables.problems) out.push_back(headerDiagnostic(note));
        for (const HeaderNote& note : tables.kept) out.push_back(headerDiagnostic(note, Severity::warning));
        std::stable_sort(out.begin(), out.end(), sortedByLine);
    }
};

}  // namespace

std::vector<Diagnostic> checkText(const ByteBuffer& text, const ByteBuffer* container, WordsFrom from) {
    std::vector<Diagnostic> out;
    if (container == nullptr) {
        checkWalk(text, container, from, out);
        return out;
    }
    for (const std::string& why : unreadableSignatures(*container)) out.push_back(atLine(0, "the container's " + why));
    const TablesFollowed followed(text, *container);
    checkWalk(text, &followed.checkedAgainst(*container), from, out);
    followed.addNotes(out);
    return out;
}

CheckedProgram assembleProgramChecked(const ByteBuffer& text, const ByteBuffer* container, WordsFrom from) {
    CheckedProgram result;
    WalkResult walked = checkWalk(text, container, from, result.diagnostics);
    AssembledText& assembled = walked.assembled;
    if (assembled.headerSeen) assembled.program[assembled.lengthWord] = std::uint32_t(assembled.program.size());
    result.program = std::move(assembled.program);
    result.keptInstructions = walked.kept;
    result.assembledInstructions = walked.assembledLines;
    return result;
}

CheckedAssembly assembleChecked(const ByteBuffer& text, const ByteBuffer& container, WordsFrom from) {
    CheckedAssembly result;
    if (const auto unreadable = unreadableSignatures(container); !unreadable.empty()) {
        result.containerProblem = "its " + unreadable.front();
        return result;
    }
    // The header's tables that the edit changed rebuild their chunks
    // first: the program is checked against what the container will say.
    const TablesFollowed followed(text, container);
    const ByteBuffer& reference = followed.checkedAgainst(container);
    WalkResult walked = checkWalk(text, &reference, from, result.diagnostics);
    followed.addNotes(result.diagnostics);
    result.keptInstructions = walked.kept;
    result.assembledInstructions = walked.assembledLines;
    result.linesNotAssembled = walked.notAssembled;
    bool checksumStored = false;
    try {
        RebuildResult rebuilt = rebuildWithAssembled(reference, std::move(walked.assembled));
        result.container = std::move(rebuilt.container);
        checksumStored = rebuilt.checksumStored;
        // The statistics of a program that changed.
        std::vector<ChunkData> statistics;
        if (rebuilt.headerSeen)
            statistics = followProgramStatistics(container, followed.header, shaderProgramWords(result.container));
        if (!statistics.empty()) checksumStored = replaceChunks(result.container, statistics);
        result.rebuiltChunks = rebuiltTags(result.container, followed.tables.chunks, statistics);
    } catch (const std::exception& e) {
        result.containerProblem = e.what();
        return result;
    }
    result.readBackProblem = containerReadBackProblem(result.container, {.checksumStored = checksumStored});
    return result;
}

}  // namespace tpfasm
