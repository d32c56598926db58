#include "rebuild/assemble_text.h"

#include <cstring>
#include <string_view>

#include "assembler/encode_line.h"
#include "assembler/encoding_cache.h"
#include "rebuild/listing_lines.h"

namespace tpfasm {

namespace {

// Tabs become blanks and a "//" cuts the line, up to the first zero byte.
void cleanInPlace(std::string& line) {
    for (std::size_t i = 0; i < line.size() && line[i] != '\0'; ++i) {
        if (line[i] == '\t') line[i] = ' ';
        if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            line.resize(i);
            break;
        }
    }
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

private:
    const char* data_;
    std::size_t length_;
    std::size_t start_ = 0;
};

// Appends the words of `source` and notes the line when there were none.
// A line left with blanks only (an indented comment, once cut) is encoded
// like any other but is not worth a note.
template <typename Encode>
void appendEncoded(AssembledText& out, const Encode& encode, std::string_view source, std::size_t lineNumber) {
    const bool blank = source.find_first_not_of(' ') == std::string_view::npos;
    const auto& words = encode(source, lineNumber);
    if (words.empty() && !blank) out.linesWithoutWords.push_back(lineNumber);
    out.program.insert(out.program.end(), words.begin(), words.end());
}

// The walk with any callable that encodes a text given as a view. Each
// line is cleaned in one buffer kept for the whole text, so a line costs
// no allocation of its own.
template <typename Encode>
AssembledText walkText(const ByteBuffer& text, const Encode& encode) {
    AssembledText out;
    bool inBlock = false;
    // The block being gathered, from its opening line on.
    std::string pendingBlock;
    std::size_t blockLine = 0;

    LineReader reader(text);
    std::string_view raw;
    std::string line;
    for (std::size_t lineNumber = 1; reader.next(raw); ++lineNumber) {
        line.assign(raw);
        cleanInPlace(line);
        if (listing::isLineMarker(line)) continue;

        if (!out.headerSeen) {
            // Comment header, blank lines and the indented level-9 listing
            // with its source-line markers come before the shader-model line.
            if (line.empty() || line[0] == ' ') continue;
            out.headerSeen = true;
            appendEncoded(out, encode, line, lineNumber);
            out.lengthWord = out.program.size();
            out.program.push_back(0);  // the length word, set once the program is whole
            continue;
        }

        if (listing::isWholeBlock(line)) {
            // A one-row block is whole on its line; a block left open
            // before it is dropped, as the next opening line drops it.
            inBlock = false;
            appendEncoded(out, encode, line, lineNumber);
        } else if (listing::opensBlock(line)) {
            pendingBlock = line;
            inBlock = true;
            blockLine = lineNumber;
        } else if (listing::closesBlock(line)) {
            // A closing line without an open block is encoded alone: the
            // block before it has had its words, and gathering every such
            // line onto it would encode ever longer texts.
            if (inBlock) {
                pendingBlock += '\n';
                pendingBlock += line;
                appendEncoded(out, encode, pendingBlock, blockLine);
            } else {
                appendEncoded(out, encode, line, lineNumber);
            }
            inBlock = false;
        } else if (inBlock) {
            pendingBlock += '\n';
            pendingBlock += line;
        } else if (!line.empty()) {
            appendEncoded(out, encode, line, lineNumber);
        }
    }
    if (inBlock) out.openBlockLine = blockLine;
    return out;
}

}  // namespace

std::string cleanAssemblyLine(std::string line) {
    cleanInPlace(line);
    return line;
}

AssembledText assembleText(const ByteBuffer& text, const LineEncoder& encode) {
    return walkText(text, [&](std::string_view source, std::size_t) { return encode(std::string(source)); });
}

AssembledText assembleText(const ByteBuffer& text) {
    return walkText(text, [](std::string_view source, std::size_t) { return encodeLineCached(source); });
}

AssembledText assembleTextNumbered(const ByteBuffer& text, const NumberedLineEncoder& encode) {
    return walkText(text, encode);
}

}  // namespace tpfasm
