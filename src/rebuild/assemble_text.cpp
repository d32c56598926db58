#include "rebuild/assemble_text.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <type_traits>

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
    // cut) is encoded like any other but is not worth a note. An encoder
    // that gives nothing back is only told the texts.
    void block(std::string_view source, LineNumbers lineNumbers) {
        if constexpr (tellsOnly) {
            encode_(source, lineNumbers);
        } else {
            const auto& words = encode_(source, lineNumbers);
            if (words.empty() && source.find_first_not_of(' ') != std::string_view::npos)
                out.linesWithoutWords.push_back(lineNumbers.front());
            out.program.insert(out.program.end(), words.begin(), words.end());
        }
    }

    static constexpr bool tellsOnly = std::is_void_v<decltype(std::declval<const Encode&>()(
        std::string_view(), LineNumbers()))>;

private:
    const Encode& encode_;
};

template <typename Encode>
AssembledText walkText(const ByteBuffer& text, const Encode& encode) {
    listing::TextLines lines(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    Assembler<Encode> assembler(encode);
    // A word for every four bytes, what the shortest lines ("nop") give:
    // room a program rarely outgrows, so that it seldom moves, and a
    // program grown from nothing would hold up to three times its words
    // while it moves.
    if constexpr (!Assembler<Encode>::tellsOnly) assembler.out.program.reserve(text.size() / 4 + 2);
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

void forEachEncodedText(const ByteBuffer& text, const TextVisitor& visit) { walkText(text, visit); }

KeptTexts::KeptTexts(const ByteBuffer& file)
    : file_(reinterpret_cast<const char*>(file.data()), file.size()), end_(file.size()) {}

KeptText KeptTexts::keep(std::string_view text) {
    constexpr std::uint64_t limit = UINT32_MAX;
    if (text.empty()) return {};
    const std::less_equal<const char*> notAfter;
    if (notAfter(file_.data(), text.data()) && notAfter(text.data() + text.size(), file_.data() + file_.size())) {
        const std::uint64_t at = std::uint64_t(text.data() - file_.data());
        if (at + text.size() > limit) throw std::length_error("assembler: a text of 4 GiB or more is not read");
        return {std::uint32_t(at), std::uint32_t(text.size())};
    }
    // Copies go into blocks of 64 KB or of their own size, each reserved
    // once, so that a view of a copy stays where it is.
    constexpr std::size_t blockSize = 64 << 10;
    if (copies_.empty() || copies_.back().bytes.capacity() - copies_.back().bytes.size() < text.size()) {
        const std::size_t room = std::max(blockSize, text.size());
        if (end_ + room > limit) throw std::length_error("assembler: a text of 4 GiB or more is not read");
        copies_.push_back({end_, {}});
        copies_.back().bytes.reserve(room);
        end_ += copies_.back().bytes.capacity();
    }
    Copies& block = copies_.back();
    const KeptText kept{std::uint32_t(block.at + block.bytes.size()), std::uint32_t(text.size())};
    block.bytes.append(text);
    return kept;
}

std::string_view KeptTexts::operator[](KeptText kept) const {
    if (kept.size == 0) return {};
    if (kept.at < file_.size()) return file_.substr(kept.at, kept.size);
    const auto block = std::upper_bound(copies_.begin(), copies_.end(), kept.at,
                                        [](std::uint64_t at, const Copies& c) { return at < c.at; }) -
                       1;
    return std::string_view(block->bytes).substr(std::size_t(kept.at - block->at), kept.size);
}

}  // namespace tpfasm
