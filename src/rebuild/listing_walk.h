// The one walk over the lines of a listing, which the rebuild and the
// disassembly check share: how lines are divided and cleaned, which lines
// carry no program (comments, "#line" markers, blank lines, everything
// above the shader-model line), which is the shader-model line, and how
// the lines of an immediate-constant-buffer block are gathered into one
// text. What is done with each kind of line is the caller's: the rebuild
// encodes, the check cuts the compiled words and checks.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_scan.h"
#include "base/split_lines.h"
#include "base/types.h"
#include "rebuild/listing_lines.h"

namespace tpfasm::listing {

// One line of a listing as the walk hands it on.
struct Line {
    // As divided: without its line feed, one carriage return and the
    // blanks at its end.
    std::string_view written;
    // Tabs as blanks and cut before a comment ("//"), up to the first zero
    // byte; a part of `written` unless a tab made it a copy.
    std::string_view cleaned;
    std::size_t number = 0;  // 1-based
    // False when the line holds no brace and no '#' before its cut, so
    // that it can open or close no block and be no line marker.
    bool mayHoldMark = false;

    // The written line up to its comment, without the blanks in front of
    // the comment: the text a check of the written line takes.
    std::string_view code() const {
        if (cleaned.size() == written.size()) return written;
        std::size_t end = cleaned.size();
        while (end > 0 && written[end - 1] == ' ') --end;
        return written.substr(0, end);
    }
    // What stands after code(): the comment with the blanks before it.
    std::string_view afterCode() const { return written.substr(code().size()); }
};

// The file's lines of a text handed on (a block's lines need not follow
// one another: a comment or a line marker between them is no part of it).
using LineNumbers = std::span<const std::size_t>;

namespace detail {

// The bytes that end a line's clean part (a tab becomes a blank, a slash
// may start a comment, a zero byte ends the cleaning) and those that a
// block mark or a line marker needs.
using CleaningStops = ByteSet<'\t', '/', '\0'>;
using CleaningMarks = ByteSet<'{', '}', '#'>;

inline bool cutsAt(std::string_view raw, std::size_t i) {
    return raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '/';
}

// A cleaned line, and false when it holds no brace and no '#'.
struct Cleaned {
    std::string_view text;
    bool mayHoldMark;
};

// The cleaning of `raw` past its first stop `scan`, which is neither its
// end nor a plain cut; a copy into `scratch` only where a tab must go.
Cleaned cleanFrom(std::string_view raw, ByteScan scan, std::string& scratch);

// The cleaning of `raw` from its first stop on.
[[gnu::always_inline]] inline Cleaned cleanAt(std::string_view raw, ByteScan scan, std::string& scratch) {
    if (scan.stop == raw.size()) return {raw, scan.marked};
    // A comment from the line's start is no message's text.
    if (cutsAt(raw, scan.stop) && (scan.stop == 0 || !isShaderMessage(raw)))
        return {raw.substr(0, scan.stop), scan.marked};
    return cleanFrom(raw, scan, scratch);
}

}  // namespace detail

// Tabs become blanks and a "//" cuts the line, up to the first zero byte
// (a shader message's quoted text stays as written); bytes after a zero
// byte stay as they are. A line without a tab before its end, its cut or
// its zero byte comes back as a part of `raw`; only a tab makes a copy,
// into `scratch`.
[[gnu::always_inline]] inline detail::Cleaned cleanLine(std::string_view raw, std::string& scratch) {
    return detail::cleanAt(raw, scanBytes<detail::CleaningStops, detail::CleaningMarks>(raw.data(), raw.size(), 0),
                           scratch);
}

// The lines of a text, divided as splitLines divides them (a line feed ends
// a line, a zero byte at a line's start ends the text, a line loses one
// carriage return and its trailing blanks), each cleaned where the pass
// that finds its end has seen a byte the cleaning or the walk looks at.
class TextLines {
public:
    explicit TextLines(std::string_view text) : data_(text.data()), length_(text.size()) {}

    [[gnu::always_inline]] bool next(Line& line) {
        if (start_ >= length_ || data_[start_] == '\0') return false;
        // One pass to the line's end notes whether the line holds a byte
        // the cleaning or the walk looks at; only such a line is cleaned.
        // (A zero byte inside a line changes nothing in a line without a
        // tab, a slash, a brace or a '#'.)
        using Looked = ByteSet<'\t', '/', '{', '}', '#'>;
        const ByteScan scan = scanBytes<ByteSet<'\n'>, Looked>(data_, length_, start_);
        // Built in locals and stored once: a store of the view read back
        // whole at once would wait for the store.
        const std::string_view written = trimmedLine(data_, start_, scan.stop);
        const detail::Cleaned cleaned = scan.marked ? cleanLine(written, scratch_) : detail::Cleaned{written, false};
        line.written = written;
        line.cleaned = cleaned.text;
        line.mayHoldMark = cleaned.mayHoldMark;
        line.number = ++number_;
        start_ = scan.stop + 1;
        return true;
    }

    // After the last line: whether a zero byte at a line's start ended the
    // text before its end.
    bool endedByZeroByte() const { return start_ < length_; }
    std::size_t lineCount() const { return number_; }

private:
    const char* data_;
    std::size_t length_;
    std::size_t start_ = 0;
    std::size_t number_ = 0;
    std::string scratch_;  // a line whose tabs became blanks
};

// Lines held one per string, as they come from splitLines.
class ListedLines {
public:
    explicit ListedLines(const LineList& lines) : lines_(lines) {}

    bool next(Line& line) {
        if (at_ == lines_.size()) return false;
        line.written = lines_[at_++];
        line.number = at_;
        const detail::Cleaned cleaned = cleanLine(line.written, scratch_);
        line.cleaned = cleaned.text;
        line.mayHoldMark = cleaned.mayHoldMark;
        return true;
    }

private:
    const LineList& lines_;
    std::size_t at_ = 0;
    std::string scratch_;
};

// What the walk tells a caller, in the order of the lines. Every line goes
// to exactly one of `passed`, `modelLine`, `instruction` and `blockLine`;
// `block` follows the last line of a block.
//
//   passed(line)        a line that carries no program: a comment line, a
//                       line marker, an empty line outside a block, a
//                       line above the model line
//   modelLine(line)     the shader-model line: the first line, once
//                       cleaned, that is not empty and starts with no blank
//   instruction(line)   one instruction or declaration; blanks alone once
//                       cleaned (an indented comment) stand for none
//   blockLine(line)     a line of a block (the opening and closing lines
//                       too)
//   block(text, lines)  a whole block: the `blockText` of its lines joined
//                       by line feeds, and their numbers
//   blockText(line)     what a line of a block gives the block's text
//
// A block opens at a line holding "{ {" (not in a shader message's text)
// and closes at the next line holding "} }"; a line holding both is a
// block of one row, whole there. A closing line without an open block is a
// block of its own line: gathered onto the text of the block before it, it
// would hand on ever longer texts. A block still open when another opens,
// or at the text's end, gives nothing. Returns the line that opened a block
// still open at the end, 0 when every block closed.
template <typename Source, typename Visitor>
std::size_t walkListing(Source& source, Visitor& visitor) {
    bool body = false;
    bool inBlock = false;
    std::string blockText;
    std::vector<std::size_t> blockLines;
    const auto joinBlock = [&](const Line& line) {
        blockText += '\n';
        blockText += visitor.blockText(line);
        blockLines.push_back(line.number);
    };
    Line line;
    while (source.next(line)) {
        const std::string_view cleaned = line.cleaned;
        // A comment line: its cut leaves nothing of it.
        const bool comment = cleaned.empty() && !line.written.empty();
        if (comment || (line.mayHoldMark && isLineMarker(cleaned))) {
            visitor.passed(line);
            continue;
        }
        if (!body) {
            // The comment header, blank lines and the indented level-9
            // listing stand above the shader-model line.
            if (cleaned.empty() || cleaned[0] == ' ') {
                visitor.passed(line);
            } else {
                body = true;
                visitor.modelLine(line);
            }
            continue;
        }
        if (line.mayHoldMark && opensBlock(cleaned)) {
            visitor.blockLine(line);
            blockText.assign(visitor.blockText(line));
            blockLines.assign(1, line.number);
            inBlock = !isWholeBlock(cleaned);
            if (!inBlock) visitor.block(std::string_view(blockText), LineNumbers(blockLines));
        } else if (line.mayHoldMark && closesBlock(cleaned)) {
            visitor.blockLine(line);
            if (inBlock) {
                joinBlock(line);
            } else {
                blockText.assign(visitor.blockText(line));
                blockLines.assign(1, line.number);
            }
            inBlock = false;
            visitor.block(std::string_view(blockText), LineNumbers(blockLines));
        } else if (inBlock) {
            visitor.blockLine(line);
            joinBlock(line);
        } else if (cleaned.empty()) {
            visitor.passed(line);
        } else {
            visitor.instruction(line);
        }
    }
    return inBlock ? blockLines.front() : 0;
}

}  // namespace tpfasm::listing
