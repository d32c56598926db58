// The rebuild's use of the listing walk (rebuild/listing_walk.h): the text
// assembled into a whole program, the shader-model line's words followed
// by a place-holding length word, each gathered block encoded as one text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "rebuild/listing_walk.h"

namespace tpfasm {

// Encodes one line (or one gathered block) into its words; empty when the
// text has no encoding. The rebuild uses encodeLine.
using LineEncoder = std::function<TokenList(std::string)>;

struct AssembledText {
    // The version words, the place-holding 0 of the length word, the body.
    TokenList program;
    // False when no line qualified as the shader-model line.
    bool headerSeen = false;
    // Where the place-holding length word sits: right after the model
    // line's words (word 1 when the model line gives its one word).
    std::size_t lengthWord = 0;
    // 1-based numbers of the lines handed to the encoder that gave no word,
    // in order. A block is counted as the line that opened it; a closing
    // line without an open block counts as itself.
    std::vector<std::size_t> linesWithoutWords;
    // The line that opened a block still open at the end of the text (its
    // lines gave no words); 0 when every block closed.
    std::size_t openBlockLine = 0;
    // The line at whose start a zero byte ended the text (it and every
    // later line were left out); 0 when the text was read to its end.
    std::size_t zeroByteLine = 0;
};

// Tabs become blanks and a "//" cuts the line, up to the first zero byte;
// bytes after a zero byte stay as they are.
std::string cleanAssemblyLine(std::string line);

AssembledText assembleText(const ByteBuffer& text, const LineEncoder& encode);

class EncodingCache;

// The same walk with the assembler's own line encoder, through `cache`
// (none: every line encoded afresh).
AssembledText assembleText(const ByteBuffer& text, EncodingCache* cache = nullptr);

// The walk with an encoder that is also told the file's line of each of
// the text's lines (a block's lines, joined by line feeds, need not follow
// one another: a line marker between them is left out): the per-file
// tool's, which explains.
using LineNumbers = listing::LineNumbers;
using NumberedLineEncoder = std::function<TokenList(std::string_view text, LineNumbers lineNumbers)>;
AssembledText assembleTextNumbered(const ByteBuffer& text, const NumberedLineEncoder& encode);

// The texts that walk hands to its encoder, in order, and nothing else:
// no program, no record of the texts that give no words (all of them).
using TextVisitor = std::function<void(std::string_view text, LineNumbers lineNumbers)>;
void forEachEncodedText(const ByteBuffer& text, const TextVisitor& visit);

// Where a kept text lies: among the file's bytes, or among the copies
// after them. Eight bytes, whatever the text: a text of short lines keeps
// one for each.
struct KeptText {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
};

// The texts the walk hands over, kept past the call that gets them: most
// are parts of the file's text and are kept as places in it; one the walk
// made (a block joined from its lines, a line whose tabs became blanks) is
// in a buffer it reuses, and is copied, into blocks that are never moved.
// A copy of every line would take several times the text's size. The
// places are 32-bit: a file and copies of 4 GiB or more are refused
// (std::length_error).
class KeptTexts {
public:
    // `file` is the text the walk reads; it must outlive the kept texts.
    // Without one, every text is copied.
    KeptTexts() = default;
    explicit KeptTexts(const ByteBuffer& file);

    KeptText keep(std::string_view text);
    std::string_view operator[](KeptText kept) const;

private:
    struct Copies {
        std::uint64_t at;  // of its first byte, past the file's
        std::string bytes;  // never grown past its first capacity
    };
    std::string_view file_;
    std::vector<Copies> copies_;
    std::uint64_t end_ = 0;  // past the last block's room
};

}  // namespace tpfasm
