#include "rebuild/assemble_text.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "assembler/encode_line.h"
#include "assembler/encoding_cache.h"
#include "base/byte_scan.h"
#include "rebuild/listing_lines.h"

namespace tpfasm {

namespace {

// The scan of a line from a position on: `stop` is the first tab, slash or
// zero byte (the line's size when there is none), `marked` whether a brace
// or a '#' (what a block mark or a line marker needs) stands before it.
using CleaningStops = ByteSet<'\t', '/', '\0'>;
using CleaningMarks = ByteSet<'{', '}', '#'>;

[[gnu::always_inline]] inline ByteScan scanForCleaning(std::string_view text, std::size_t from) {
    return scanBytes<CleaningStops, CleaningMarks>(text.data(), text.size(), from);
}

// A cleaned line, and whether it may open or close a block or be a line
// marker: false only when it holds no brace and no '#'.
struct CleanedLine {
    std::string_view text;
    bool mayHoldMark;
};

bool cutsAt(std::string_view raw, std::size_t i) { return raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '/'; }

// The cleaning past a first stop that is neither the end nor a cut.
[[gnu::noinline]] CleanedLine cleanFrom(std::string_view raw, ByteScan scan, std::string& scratch) {
    bool copied = false;
    const auto cleaned = [&](std::size_t size) {
        return copied ? std::string_view(scratch).substr(0, size) : raw.substr(0, size);
    };
    // A mark before any of the stops counts, not only one after the last.
    bool marked = scan.marked;
    // A shader message's text stays as it is written, tabs and "//" too.
    const std::size_t textEnd = listing::isShaderMessage(raw) ? raw.rfind('"') : 0;
    for (; scan.stop < raw.size(); scan = scanForCleaning(raw, scan.stop + 1), marked = marked || scan.marked) {
        if (scan.stop < textEnd) continue;
        const char c = raw[scan.stop];
        // The bytes after a zero byte stay unscanned: they may hold marks.
        if (c == '\0') return {cleaned(raw.size()), true};
        if (c == '/') {
            if (cutsAt(raw, scan.stop)) return {cleaned(scan.stop), marked};
            continue;
        }
        if (!copied) {
            scratch.assign(raw);
            copied = true;
        }
        scratch[scan.stop] = ' ';
    }
    return {cleaned(raw.size()), marked};
}

// Tabs become blanks and a "//" cuts the line, up to the first zero byte;
// bytes after a zero byte stay as they are. A line without a tab before
// its end, its cut or its zero byte comes back as a part of `raw`; only a
// tab makes a copy, into `scratch`.
[[gnu::always_inline]] inline CleanedLine cleanLine(std::string_view raw, std::string& scratch) {
    const ByteScan scan = scanForCleaning(raw, 0);
    if (scan.stop == raw.size()) return {raw, scan.marked};
    if (cutsAt(raw, scan.stop) && !listing::isShaderMessage(raw)) return {raw.substr(0, scan.stop), scan.marked};
    return cleanFrom(raw, scan, scratch);
}

// The lines of the text as views, in the same division as splitLines: a
// line feed ends a line, a zero byte at a line start ends the text, and a
// line loses one trailing carriage return and then its trailing blanks.
class LineReader {
public:
    explicit LineReader(const ByteBuffer& text)
        : data_(reinterpret_cast<const char*>(text.data())), length_(text.size()) {}

    bool next(std::string_view& line) {
        if (start_ >= length_ || data_[start_] == '\0') return false;
        const void* found = std::memchr(data_ + start_, '\n', length_ - start_);
        const std::size_t end = found ? std::size_t(static_cast<const char*>(found) - data_) : length_;
        line = std::string_view(data_ + start_, end - start_);
        start_ = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        return true;
    }
    // After the last line: whether a zero byte at a line's start ended the
    // text before its end.
    bool endedByZeroByte() const { return start_ < length_; }

private:
    const char* data_;
    std::size_t length_;
    std::size_t start_ = 0;
};

// Appends the words of `source` (whose lines are the file's lines
// `lineNumbers`) and notes its first line when there were none. A line
// left with blanks only (an indented comment, once cut) is encoded like
// any other but is not worth a note.
template <typename Encode>
void appendEncoded(AssembledText& out, const Encode& encode, std::string_view source, LineNumbers lineNumbers) {
    const auto& words = encode(source, lineNumbers);
    if (words.empty() && source.find_first_not_of(' ') != std::string_view::npos)
        out.linesWithoutWords.push_back(lineNumbers.front());
    out.program.insert(out.program.end(), words.begin(), words.end());
}

// The walk with any callable that encodes a text given as a view. A line
// is a view of the text itself unless a tab made it a copy, in a buffer
// kept for the whole text, as is the block being gathered, so a line costs
// no allocation of its own.
template <typename Encode>
AssembledText walkText(const ByteBuffer& text, const Encode& encode) {
    AssembledText out;
    bool inBlock = false;
    // The block being gathered, from its opening line on, and the file's
    // line of each of its lines: a line marker between them is no part of
    // the block, so they need not follow one another.
    std::string pendingBlock;
    std::vector<std::size_t> blockLines;

    LineReader reader(text);
    std::string_view raw;
    std::string scratch;  // a line whose tabs became blanks
    std::size_t lineNumber = 1;
    for (; reader.next(raw); ++lineNumber) {
        const std::size_t thisLine[1] = {lineNumber};
        const CleanedLine cleaned = cleanLine(raw, scratch);
        const std::string_view line = cleaned.text;
        if (cleaned.mayHoldMark && listing::isLineMarker(line)) continue;

        if (!out.headerSeen) {
            // Comment header, blank lines and the indented level-9 listing
            // with its source-line markers come before the shader-model line.
            if (line.empty() || line[0] == ' ') continue;
            out.headerSeen = true;
            appendEncoded(out, encode, line, thisLine);
            out.lengthWord = out.program.size();
            out.program.push_back(0);  // the length word, set once the program is whole
            continue;
        }

        if (cleaned.mayHoldMark && listing::opensBlock(line)) {
            if (listing::isWholeBlock(line)) {
                // A one-row block is whole on its line; a block left open
                // before it is dropped, as the next opening line drops it.
                inBlock = false;
                appendEncoded(out, encode, line, thisLine);
            } else {
                pendingBlock = line;
                inBlock = true;
                blockLines.assign(1, lineNumber);
            }
        } else if (cleaned.mayHoldMark && listing::closesBlock(line)) {
            // A closing line without an open block is encoded alone: the
            // block before it has had its words, and gathering every such
            // line onto it would encode ever longer texts.
            if (inBlock) {
                pendingBlock += '\n';
                pendingBlock += line;
                blockLines.push_back(lineNumber);
                appendEncoded(out, encode, pendingBlock, blockLines);
            } else {
                appendEncoded(out, encode, line, thisLine);
            }
            inBlock = false;
        } else if (inBlock) {
            pendingBlock += '\n';
            pendingBlock += line;
            blockLines.push_back(lineNumber);
        } else if (!line.empty()) {
            appendEncoded(out, encode, line, thisLine);
        }
    }
    if (inBlock) out.openBlockLine = blockLines.front();
    if (reader.endedByZeroByte()) out.zeroByteLine = lineNumber;
    return out;
}

}  // namespace

std::string cleanAssemblyLine(std::string line) {
    std::string scratch;
    return std::string(cleanLine(line, scratch).text);
}

AssembledText assembleText(const ByteBuffer& text, const LineEncoder& encode) {
    return walkText(text, [&](std::string_view source, LineNumbers) { return encode(std::string(source)); });
}

AssembledText assembleText(const ByteBuffer& text) {
    return walkText(text, [](std::string_view source, LineNumbers) { return encodeLineCached(source); });
}

AssembledText assembleTextNumbered(const ByteBuffer& text, const NumberedLineEncoder& encode) {
    return walkText(text, encode);
}

std::string_view KeptTexts::keep(std::string_view text) {
    const std::less_equal<const char*> notAfter;
    if (notAfter(file_.data(), text.data()) && notAfter(text.data() + text.size(), file_.data() + file_.size()))
        return text;
    return copies_.emplace_back(text);
}

}  // namespace tpfasm
