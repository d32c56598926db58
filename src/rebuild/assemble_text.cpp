#include "rebuild/assemble_text.h"

#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "assembler/encode_line.h"
#include "assembler/encoding_cache.h"
#include "base/text_words.h"
#include "rebuild/listing_lines.h"

namespace tpfasm {

namespace {

// What a scan of a line from a position on found: the first tab, slash or
// zero byte (the line's size when there is none), and whether a brace or a
// '#' (what a block mark or a line marker needs) may stand before it: true
// whenever one does, and at times when one stands only a little after it,
// in the last bytes read.
struct CleaningScan {
    std::size_t stop;
    bool mark;
};

// The scan, sixteen or eight bytes per step, the last step read where it
// ends the line (its bytes before `from` not counted).
[[gnu::always_inline]] inline CleaningScan scanForCleaning(std::string_view text, std::size_t from) {
    const std::size_t size = text.size();
    bool mark = false;
#if defined(__SSE2__)
    if (size >= 16) {
        struct Marks {
            unsigned stop, mark;
        };
        const auto marks = [](const char* at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')),
                                                           _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))),
                                              _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
            const __m128i mark = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('{')),
                                                           _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}'))),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('#')));
            return Marks{unsigned(_mm_movemask_epi8(stop)), unsigned(_mm_movemask_epi8(mark))};
        };
        for (; from + 16 <= size; from += 16) {
            const Marks found = marks(text.data() + from);
            mark |= found.mark != 0;
            if (found.stop) return {from + std::size_t(std::countr_zero(found.stop)), mark};
        }
        if (from == size) return {size, mark};
        const unsigned seen = unsigned(from - (size - 16));
        const Marks found = marks(text.data() + size - 16);
        const unsigned stop = found.stop >> seen;
        mark |= (found.mark >> seen) != 0;
        return {stop ? from + std::size_t(std::countr_zero(stop)) : size, mark};
    }
#endif
    if (size >= 8) {
        // A mark is exact for the lowest byte that it marks; one above it
        // may be marked too, so only the lowest stop mark is relied on.
        struct Marks {
            std::uint64_t stop, mark;
        };
        const auto marks = [](std::uint64_t word) {
            return Marks{words::zeroBytes(word) | words::bytesEqual(word, '\t') | words::bytesEqual(word, '/'),
                         words::bytesEqual(word, '{') | words::bytesEqual(word, '}') | words::bytesEqual(word, '#')};
        };
        for (; from + 8 <= size; from += 8) {
            const Marks found = marks(words::load(text.data() + from));
            mark |= found.mark != 0;
            if (found.stop) return {from + words::firstMarked(found.stop), mark};
        }
        if (from == size) return {size, mark};
        // The last word overlaps the one before: its first bytes were seen
        // and may hold a mark, so they are shifted out (before the marks are
        // taken, as a mark may spill into the byte after it) and bytes of
        // all ones, which mark nothing, shifted in.
        const unsigned seen = unsigned(from - (size - 8)) * 8;
        const Marks found = marks(words::load(text.data() + size - 8) >> seen | ~std::uint64_t(0) << (64 - seen));
        mark |= found.mark != 0;
        return {found.stop ? from + words::firstMarked(found.stop) : size, mark};
    }
    for (; from < size; ++from) {
        const char c = text[from];
        if (c == '\t' || c == '/' || c == '\0') return {from, mark};
        mark |= c == '{' || c == '}' || c == '#';
    }
    return {size, mark};
}

// A cleaned line, and whether it may open or close a block or be a line
// marker: false only when it holds no brace and no '#'.
struct CleanedLine {
    std::string_view text;
    bool mayHoldMark;
};

bool cutsAt(std::string_view raw, std::size_t i) { return raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '/'; }

// The cleaning past a first stop that is neither the end nor a cut.
[[gnu::noinline]] CleanedLine cleanFrom(std::string_view raw, CleaningScan scan, std::string& scratch) {
    bool copied = false;
    const auto cleaned = [&](std::size_t size) {
        return copied ? std::string_view(scratch).substr(0, size) : raw.substr(0, size);
    };
    for (; scan.stop < raw.size(); scan = scanForCleaning(raw, scan.stop + 1)) {
        const char c = raw[scan.stop];
        // The bytes after a zero byte stay unscanned: they may hold marks.
        if (c == '\0') return {cleaned(raw.size()), true};
        if (c == '/') {
            if (cutsAt(raw, scan.stop)) return {cleaned(scan.stop), scan.mark};
            continue;
        }
        if (!copied) {
            scratch.assign(raw);
            copied = true;
        }
        scratch[scan.stop] = ' ';
    }
    return {cleaned(raw.size()), scan.mark};
}

// Tabs become blanks and a "//" cuts the line, up to the first zero byte;
// bytes after a zero byte stay as they are. A line without a tab before
// its end, its cut or its zero byte comes back as a part of `raw`; only a
// tab makes a copy, into `scratch`.
[[gnu::always_inline]] inline CleanedLine cleanLine(std::string_view raw, std::string& scratch) {
    const CleaningScan scan = scanForCleaning(raw, 0);
    if (scan.stop == raw.size()) return {raw, scan.mark};
    if (cutsAt(raw, scan.stop)) return {raw.substr(0, scan.stop), scan.mark};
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
    const auto& words = encode(source, lineNumber);
    if (words.empty() && source.find_first_not_of(' ') != std::string_view::npos) out.linesWithoutWords.push_back(lineNumber);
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
    // The block being gathered, from its opening line on.
    std::string pendingBlock;
    std::size_t blockLine = 0;

    LineReader reader(text);
    std::string_view raw;
    std::string scratch;  // a line whose tabs became blanks
    for (std::size_t lineNumber = 1; reader.next(raw); ++lineNumber) {
        const CleanedLine cleaned = cleanLine(raw, scratch);
        const std::string_view line = cleaned.text;
        if (cleaned.mayHoldMark && listing::isLineMarker(line)) continue;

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

        if (cleaned.mayHoldMark && listing::opensBlock(line)) {
            if (listing::isWholeBlock(line)) {
                // A one-row block is whole on its line; a block left open
                // before it is dropped, as the next opening line drops it.
                inBlock = false;
                appendEncoded(out, encode, line, lineNumber);
            } else {
                pendingBlock = line;
                inBlock = true;
                blockLine = lineNumber;
            }
        } else if (cleaned.mayHoldMark && listing::closesBlock(line)) {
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
    std::string scratch;
    return std::string(cleanLine(line, scratch).text);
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
