#include "check/line_walk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "check/file_context.h"
#include "base/split_lines.h"
#include "format/token_fields.h"
#include "format/keywords.h"
#include "format/opcodes.h"
#include "rebuild/listing_walk.h"

namespace tpfasm {

namespace {

constexpr std::string_view undecipherable = format::undecipherableCustomData;

using Words = std::span<const std::uint32_t>;

// A position in the program that never passes its end.
class ProgramCursor {
public:
    explicit ProgramCursor(Words program) : program_(program) {}

    bool atEnd() const { return pos_ >= program_.size(); }

    // The word `ahead` words on, 0 past the end.
    std::uint32_t peek(std::size_t ahead) const {
        return ahead < program_.size() - pos_ ? program_[pos_ + ahead] : 0;
    }

    // Up to `count` words from the cursor, fewer where the program ends.
    Words take(std::uint64_t count) const {
        return program_.subspan(pos_, std::size_t(std::min<std::uint64_t>(count, program_.size() - pos_)));
    }

    void advance(std::uint64_t count) {
        pos_ += std::size_t(std::min<std::uint64_t>(count, program_.size() - pos_));
    }

private:
    Words program_;
    std::size_t pos_ = 0;
};

// The tokens of the instruction at the cursor. A custom-data block (a shader
// message, a comment, data the text shows as "undecipherable custom data")
// has 0 in its length field and its length in the word after it; stepping
// over it by one word would put every later line out of step with its
// tokens, and their literals would be "repaired" to other values. Other
// instructions: the length field, where 0 and 1 both cover the opcode alone.
inline std::uint64_t instructionLength(const ProgramCursor& cursor) {
    const std::uint32_t opcodeToken = cursor.peek(0);
    if (format::OpcodeToken::opcode.get(opcodeToken) == format::opCustomData && format::OpcodeToken::length.get(opcodeToken) == 0)
        return std::max<std::uint64_t>(cursor.peek(1), 2);
    return std::max<std::uint64_t>(format::OpcodeToken::length.get(opcodeToken), 1);
}

// An "undecipherable custom data" line met where the program holds no block
// with a length word: over the word after it, then every word without a
// length field, up to the next instruction.
void skipUndecipherable(ProgramCursor& cursor) {
    cursor.advance(1);
    while (!cursor.atEnd() && format::OpcodeToken::length.get(cursor.peek(0)) == 0) cursor.advance(1);
}

// The walk's output: every line written so far, each followed by a line
// feed, and where each starts, so that a checked block can go back over
// lines already written.
class CheckedLines {
public:
    CheckedLines(ByteBuffer& bytes, std::vector<std::size_t>& starts) : bytes_(bytes), starts_(starts) {}

    std::size_t count() const { return starts_.size(); }

    void keep(std::string_view line) {
        starts_.push_back(bytes_.size());
        appendText(bytes_, line);
        bytes_.push_back('\n');
    }

    // A line that `write` appends to the bytes.
    template <typename Write>
    void put(const Write& write) {
        starts_.push_back(bytes_.size());
        write(bytes_);
        bytes_.push_back('\n');
    }

    // Line k as written, without its line feed.
    std::string_view line(std::size_t k) const { return lineAt(bytes_, starts_, k, 0); }

    // Writes the lines from `first` to the last again, each as
    // `replacement(k, line as written)` gives it.
    template <typename Replace>
    void rewriteFrom(std::size_t first, const Replace& replacement) {
        const std::size_t end = count();
        const std::size_t base = starts_[first];
        const ByteBuffer tail(bytes_.begin() + std::ptrdiff_t(base), bytes_.end());
        const std::vector<std::size_t> tailStarts(starts_.begin() + std::ptrdiff_t(first), starts_.end());
        bytes_.resize(base);
        starts_.resize(first);
        for (std::size_t k = first; k < end; ++k) keep(replacement(k, lineAt(tail, tailStarts, k - first, base)));
    }

private:
    // Line k of `bytes`, where the lines start at `starts` less `base`.
    static std::string_view lineAt(const ByteBuffer& bytes, const std::vector<std::size_t>& starts, std::size_t k,
                                   std::size_t base) {
        const std::size_t from = starts[k] - base;
        const std::size_t to = (k + 1 < starts.size() ? starts[k + 1] - base : bytes.size()) - 1;
        return std::string_view(reinterpret_cast<const char*>(bytes.data()) + from, to - from);
    }

    ByteBuffer& bytes_;
    std::vector<std::size_t>& starts_;
};

// The check's part of the listing walk: every line is written to `out` in
// its order, each line that stands for words as `check` gives it, with
// the words cut for it from the program at the cursor.
template <typename Check>
class Checker {
public:
    Checker(Words program, const Check& check, CheckedLines& out) : cursor_(program), check_(check), out_(out) {}

    void passed(const listing::Line& line) { out_.keep(line.written); }
    void blockLine(const listing::Line& line) {
        out_.keep(line.written);
        blockCode_.push_back(line.code().size());
    }
    static std::string_view blockText(const listing::Line& line) { return line.code(); }

    // The shader-model line holds the version word; the length word after
    // it has no text.
    void modelLine(const listing::Line& line) {
        const Words reference = cursor_.take(1);
        cursor_.advance(2);
        putChecked(line, reference);
    }

    void instruction(const listing::Line& line) {
        // An indented comment: blanks, which stand for no instruction.
        if (line.cleaned.back() == ' ' && line.cleaned.find_first_not_of(' ') == std::string_view::npos) {
            out_.keep(line.written);
            return;
        }
        const std::uint64_t length = instructionLength(cursor_);
        const Words reference = cursor_.take(length);
        cursor_.advance(length);
        if (line.written == undecipherable) {
            out_.keep({});
            if (reference.size() == 1) skipUndecipherable(cursor_);
            return;
        }
        putChecked(line, reference);
    }

    // The custom-data instruction at the cursor, with the block's text; the
    // block's last line has been written.
    void block(std::string_view text, listing::LineNumbers lines) {
        const std::uint64_t length = std::max<std::uint64_t>(cursor_.peek(1), 2);
        const Words reference = cursor_.take(length);
        cursor_.advance(length);
        checked_.clear();
        check_(text, reference, checked_);
        putBack(lines, std::string_view(reinterpret_cast<const char*>(checked_.data()), checked_.size()));
        blockCode_.clear();
    }

private:
    // A comment after the code is not part of its text and goes back after
    // the checked text as it stood.
    void putChecked(const listing::Line& line, Words reference) {
        const std::string_view code = line.code();
        out_.put([&](ByteBuffer& bytes) {
            check_(code, reference, bytes);
            if (code.size() < line.written.size()) appendText(bytes, line.written.substr(code.size()));
        });
    }

    // The checked block comes back as lines that replace the lines it was
    // gathered from (the file's lines `from`, the last of which is the last
    // line written), each followed by the comment its line had. Comment
    // lines inside a block are not gathered, so the result goes back line
    // by line to where each came from; a result with another number of
    // lines ends at the closing line.
    void putBack(listing::LineNumbers from, std::string_view checked) {
        std::vector<std::string_view> result;
        LineViews views(checked);
        for (std::string_view line; views.next(line);) result.push_back(line);
        const std::size_t n = result.size();
        if (n == from.size()) {
            // The code lengths of the block's lines are the last n noted.
            const std::size_t* code = blockCode_.data() + blockCode_.size() - n;
            std::size_t j = 0;
            std::string withComment;
            out_.rewriteFrom(from[0] - 1, [&](std::size_t k, std::string_view line) {
                if (j == n || from[j] != k + 1) return line;
                const std::string_view text = result[j];
                if (code[j++] == line.size()) return text;
                withComment.assign(text);
                withComment += line.substr(code[j - 1]);
                return std::string_view(withComment);
            });
            return;
        }
        if (n == 0) return;
        const std::size_t last = from.back() - 1;
        const std::size_t first = n > last + 1 ? 0 : last + 1 - n;
        out_.rewriteFrom(first, [&](std::size_t k, std::string_view) { return result[k + n - last - 1]; });
    }

    ProgramCursor cursor_;
    const Check& check_;
    CheckedLines& out_;
    ByteBuffer checked_;
    // The code's length in each line written as a block's line since the
    // last block was checked (a block left open leaves its lines here).
    std::vector<std::size_t> blockCode_;
};

// The walk itself, over any source of lines and with any check.
template <typename Source, typename Check>
void walk(Source& source, Words program, const Check& check, CheckedLines& out) {
    Checker<Check> checker(program, check, out);
    listing::walkListing(source, checker);
}

}  // namespace

void checkText(std::string_view text, std::span<const std::uint32_t> program, AppendCheckedText* check,
               FileContext& context, ByteBuffer& out) {
    // The context's: a text costs no allocation for it once it has grown
    // to the longest.
    std::vector<std::size_t>& starts = context.lineStarts;
    starts.clear();
    CheckedLines lines(out, starts);
    listing::TextLines source(text);
    walk(source, program,
         [&](std::string_view line, Words reference, ByteBuffer& into) { check(context, line, reference, into); },
         lines);
}

void checkLines(LineList& lines, const TokenList& program, const LineCheck& check) {
    ByteBuffer bytes;
    std::vector<std::size_t> starts;
    CheckedLines out(bytes, starts);
    listing::ListedLines source(lines);
    walk(source, program,
         [&](std::string_view text, Words reference, ByteBuffer& into) {
             appendText(into, check(std::string(text), TokenList(reference.begin(), reference.end())));
         },
         out);
    for (std::size_t k = 0; k < lines.size(); ++k) lines[k] = out.line(k);
}

}  // namespace tpfasm
