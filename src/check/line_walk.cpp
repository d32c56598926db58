#include "check/line_walk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/line_scan.h"
#include "base/split_lines.h"
#include "format/token_fields.h"
#include "format/keywords.h"
#include "format/opcodes.h"
#include "rebuild/listing_lines.h"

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
std::uint64_t instructionLength(const ProgramCursor& cursor) {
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

// The checked block comes back as lines that replace the lines it was
// gathered from, the last of which is the last line written. Comment lines
// inside a block are not gathered, so the result goes back line by line to
// where each came from; a result with another number of lines ends at the
// closing line.
void putBack(CheckedLines& out, const std::vector<std::size_t>& from, std::string_view checked) {
    std::vector<std::string_view> result;
    LineViews views(checked);
    for (std::string_view line; views.next(line);) result.push_back(line);
    const std::size_t n = result.size();
    if (n == from.size()) {
        std::size_t j = 0;
        out.rewriteFrom(from[0], [&](std::size_t k, std::string_view line) {
            return j < n && from[j] == k ? result[j++] : line;
        });
        return;
    }
    if (n == 0) return;
    const std::size_t last = from.back();
    const std::size_t first = n > last + 1 ? 0 : last + 1 - n;
    out.rewriteFrom(first, [&](std::size_t k, std::string_view) { return result[k + n - last - 1]; });
}

// The walk itself, over any source of lines and with any check.
template <typename Source, typename Check>
void walk(Source& source, Words program, const Check& check, CheckedLines& out) {
    ProgramCursor cursor(program);
    bool body = false;
    bool blockOpen = false;
    std::string block;
    std::vector<std::size_t> blockLines;  // where the block's lines stand
    ByteBuffer checkedBlock;
    const auto startBlock = [&](std::string_view line) {
        block.assign(line);
        blockLines.assign(1, out.count());
    };
    const auto joinBlock = [&](std::string_view line) {
        block += '\n';
        block += line;
        blockLines.push_back(out.count());
    };
    // The custom-data instruction at the cursor, with the block's text; the
    // block's last line has been written.
    const auto checkBlock = [&]() {
        const std::uint64_t length = std::max<std::uint64_t>(cursor.peek(1), 2);
        const Words reference = cursor.take(length);
        cursor.advance(length);
        checkedBlock.clear();
        check(std::string_view(block), reference, checkedBlock);
        putBack(out, blockLines,
                std::string_view(reinterpret_cast<const char*>(checkedBlock.data()), checkedBlock.size()));
        block.clear();
        blockOpen = false;
    };
    // A plain line holds no '/', '#' or brace: no comment, no marker, no
    // block, and its code runs to its end.
    std::string_view line;
    bool plain = false;
    while (source.next(line, plain)) {
        if (!plain && (line.starts_with("//") || listing::isLineMarker(line))) {
            out.keep(line);
            continue;
        }
        if (!body) {
            // The shader-model line holds the version word; the length word
            // after it has no text.
            if (!line.empty() && line[0] != ' ') {
                const Words reference = cursor.take(1);
                cursor.advance(2);
                out.put([&](ByteBuffer& bytes) { check(line, reference, bytes); });
                body = true;
            } else {
                out.keep(line);
            }
            continue;
        }
        // A block printed whole on one line is checked there; one that
        // opens is gathered up to its closing line.
        if (!plain && listing::opensBlock(line)) {
            startBlock(line);
            out.keep(line);
            if (listing::isWholeBlock(line)) checkBlock();
            else blockOpen = true;
            continue;
        }
        if (!plain && listing::closesBlock(line)) {
            // A closing line without an open block is checked alone: joined
            // to the text of an earlier block, its result would overwrite
            // lines above it that belong to other instructions.
            if (blockOpen) joinBlock(line);
            else startBlock(line);
            out.keep(line);
            checkBlock();
            continue;
        }
        if (blockOpen) {
            joinBlock(line);
            out.keep(line);
            continue;
        }
        if (line.empty()) {
            out.keep(line);
            continue;
        }
        const std::uint64_t length = instructionLength(cursor);
        const Words reference = cursor.take(length);
        cursor.advance(length);
        if (line == undecipherable) {
            out.keep({});
            if (reference.size() == 1) skipUndecipherable(cursor);
            continue;
        }
        // A comment after the instruction is not part of its text and goes
        // back after the checked text as it stood.
        const std::size_t end = plain ? line.size() : listing::codeEnd(line);
        out.put([&](ByteBuffer& bytes) {
            check(line.substr(0, end), reference, bytes);
            if (end < line.size()) appendText(bytes, line.substr(end));
        });
    }
}

// The lines of a text as splitLines divides and trims them, each with
// whether it is plain (see the walk).
class ScannedLines {
public:
    explicit ScannedLines(std::string_view text) : data_(text.data()), length_(text.size()) {}

    bool next(std::string_view& line, bool& plain) {
        if (start_ >= length_ || data_[start_] == 0) return false;
        const ByteScan scan = scanLine(data_, length_, start_);
        line = trimmedLine(data_, start_, scan.stop);
        plain = !scan.marked;
        start_ = scan.stop + 1;
        return true;
    }

private:
    const char* data_;
    std::size_t length_;
    std::size_t start_ = 0;
};

// Lines held one per string, as a source of views; none taken as plain.
class ListSource {
public:
    explicit ListSource(const LineList& lines) : lines_(lines) {}

    bool next(std::string_view& line, bool& plain) {
        if (at_ == lines_.size()) return false;
        line = lines_[at_++];
        plain = false;
        return true;
    }

private:
    const LineList& lines_;
    std::size_t at_ = 0;
};

}  // namespace

void checkText(std::string_view text, std::span<const std::uint32_t> program, AppendCheckedText* check,
               ByteBuffer& out) {
    // Kept from text to text on this thread: a text costs no allocation for
    // it once it has grown to the longest.
    thread_local std::vector<std::size_t> starts;
    starts.clear();
    CheckedLines lines(out, starts);
    ScannedLines source(text);
    walk(source, program, check, lines);
}

void checkLines(LineList& lines, const TokenList& program, const LineCheck& check) {
    ByteBuffer bytes;
    std::vector<std::size_t> starts;
    CheckedLines out(bytes, starts);
    ListSource source(lines);
    walk(source, program,
         [&](std::string_view text, Words reference, ByteBuffer& into) {
             appendText(into, check(std::string(text), TokenList(reference.begin(), reference.end())));
         },
         out);
    for (std::size_t k = 0; k < lines.size(); ++k) lines[k] = out.line(k);
}

}  // namespace tpfasm
