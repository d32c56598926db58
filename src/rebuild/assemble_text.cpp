#include "rebuild/assemble_text.h"

#include <functional>
#include <string_view>

#include "assembler/encode_line.h"
#include "assembler/encoding_cache.h"
#include "rebuild/listing_walk.h"

namespace tpfasm {

namespace {

// The rebuild's part of the listing walk: the model line, each instruction
// and each whole block go through the encoder, their words appended one
// after another, and the model line's words followed by the place-holding
// length word. A line is the walk's view of the text itself unless a tab
// made it a copy, so a line costs no allocation of its own.
template <typename Encode>
class Assembler {
public:
    explicit Assembler(const Encode& encode) : encode_(encode) {}

    AssembledText out;

    void passed(const listing::Line&) {}
    void blockLine(const listing::Line&) {}
    static std::string_view blockText(const listing::Line& line) { return line.cleaned; }

    void modelLine(const listing::Line& line) {
        out.headerSeen = true;
        instruction(line);
        out.lengthWord = out.program.size();
        out.program.push_back(0);  // the length word, set once the program is whole
    }
    void instruction(const listing::Line& line) {
        const std::size_t number[1] = {line.number};
        block(line.cleaned, number);
    }
    // Appends the words of `source` and notes its first line when there
    // were none. A line left with blanks only (an indented comment, once
    // cut) is encoded like any other but is not worth a note.
    void block(std::string_view source, LineNumbers lineNumbers) {
        const auto& words = encode_(source, lineNumbers);
        if (words.empty() && source.find_first_not_of(' ') != std::string_view::npos)
            out.linesWithoutWords.push_back(lineNumbers.front());
        out.program.insert(out.program.end(), words.begin(), words.end());
    }

private:
    const Encode& encode_;
};

template <typename Encode>
AssembledText walkText(const ByteBuffer& text, const Encode& encode) {
    listing::TextLines lines(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    Assembler<Encode> assembler(encode);
    assembler.out.openBlockLine = listing::walkListing(lines, assembler);
    if (lines.endedByZeroByte()) assembler.out.zeroByteLine = lines.lineCount() + 1;
    return std::move(assembler.out);
}

}  // namespace

std::string cleanAssemblyLine(std::string line) {
    std::string scratch;
    return std::string(listing::cleanLine(line, scratch).text);
}

AssembledText assembleText(const ByteBuffer& text, const LineEncoder& encode) {
    return walkText(text, [&](std::string_view source, LineNumbers) { return encode(std::string(source)); });
}

AssembledText assembleText(const ByteBuffer& text, EncodingCache* cache) {
    TokenList spare;
    return walkText(text, [&](std::string_view source, LineNumbers) { return encodeLineCached(source, cache, spare); });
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
