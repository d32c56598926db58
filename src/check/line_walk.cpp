#include "check/line_walk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/split_lines.h"
#include "format/fields.h"
#include "format/keywords.h"
#include "format/opcodes.h"
#include "rebuild/listing_lines.h"

namespace tpfasm {

namespace {

constexpr std::string_view undecipherable = format::undecipherableCustomData;

// A position in the program that never passes its end.
class ProgramCursor {
public:
    explicit ProgramCursor(const TokenList& program) : program_(program) {}

    bool atEnd() const { return pos_ >= program_.size(); }

    // The word `ahead` words on, 0 past the end.
    std::uint32_t peek(std::size_t ahead) const {
        return ahead < program_.size() - pos_ ? program_[pos_ + ahead] : 0;
    }

    // Up to `count` words from the cursor, fewer where the program ends.
    TokenList take(std::uint64_t count) const {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(count, program_.size() - pos_));
        return TokenList(program_.begin() + std::ptrdiff_t(pos_),
                         program_.begin() + std::ptrdiff_t(pos_ + n));
    }

    void advance(std::uint64_t count) {
        pos_ += std::size_t(std::min<std::uint64_t>(count, program_.size() - pos_));
    }

private:
    const TokenList& program_;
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
    if (format::opcodeOf(opcodeToken) == format::opCustomData && format::lengthOf(opcodeToken) == 0)
        return std::max<std::uint64_t>(cursor.peek(1), 2);
    return std::max<std::uint64_t>(format::lengthOf(opcodeToken), 1);
}

// An "undecipherable custom data" line met where the program holds no block
// with a length word: over the word after it, then every word without a
// length field, up to the next instruction.
void skipUndecipherable(ProgramCursor& cursor) {
    cursor.advance(1);
    while (!cursor.atEnd() && format::lengthOf(cursor.peek(0)) == 0) cursor.advance(1);
}

// The checked block comes back as lines that replace the lines it was
// gathered from. Comment lines inside a block are not gathered, so the
// result goes back line by line to where each came from; a result with
// another number of lines ends at the closing line.
void putBack(LineList& lines, const std::vector<std::size_t>& from, const std::string& checked) {
    const LineList result = splitLines(checked);
    const std::size_t n = result.size();
    if (n == from.size()) {
        for (std::size_t j = 0; j < n; ++j) lines[from[j]] = result[j];
        return;
    }
    const std::size_t last = from.back();
    for (std::size_t j = 0; j < n; ++j) {
        if (last + 1 + j < n) continue;  // more lines than the text above holds
        lines[last + 1 + j - n] = result[j];
    }
}

// Checks an instruction line; a comment after the instruction is not part
// of its text and goes back after the checked text as it stood.
std::string checkInstruction(std::string line, TokenList reference, const LineCheck& check) {
    const std::size_t end = listing::codeEnd(line);
    if (end == line.size()) return check(std::move(line), std::move(reference));
    std::string comment = line.substr(end);
    line.resize(end);
    return check(std::move(line), std::move(reference)) + comment;
}

}  // namespace

void checkLines(LineList& lines, const TokenList& program, const LineCheck& check) {
    ProgramCursor cursor(program);
    bool body = false;
    bool blockOpen = false;
    std::string block;
    std::vector<std::size_t> blockLines;  // where the block's lines stand
    // The custom-data instruction at the cursor, with the block's text.
    const auto checkBlock = [&]() {
        const std::uint64_t length = std::max<std::uint64_t>(cursor.peek(1), 2);
        TokenList reference = cursor.take(length);
        cursor.advance(length);
        putBack(lines, blockLines, check(std::move(block), std::move(reference)));
        block.clear();
        blockOpen = false;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A reference is safe: a checked line is moved into the check, and
        // not looked at again, before its replacement is stored.
        const std::string& line = lines[i];
        if (line.starts_with("//") || listing::isLineMarker(line)) continue;
        if (!body) {
            // The shader-model line holds the version word; the length word
            // after it has no text.
            if (!line.empty() && line[0] != ' ') {
                TokenList reference = cursor.take(1);
                cursor.advance(2);
                lines[i] = check(std::move(lines[i]), std::move(reference));
                body = true;
            }
            continue;
        }
        if (listing::isWholeBlock(line)) {
            block = line;
            blockLines = {i};
            checkBlock();
            continue;
        }
        if (listing::opensBlock(line)) {
            block = line;
            blockLines = {i};
            blockOpen = true;
            continue;
        }
        if (listing::closesBlock(line)) {
            // A closing line without an open block is checked alone: joined
            // to the text of an earlier block, its result would overwrite
            // lines above it that belong to other instructions.
            if (blockOpen) {
                block += '\n';
                block += line;
                blockLines.push_back(i);
            } else {
                block = line;
                blockLines = {i};
            }
            checkBlock();
            continue;
        }
        if (blockOpen) {
            block += '\n';
            block += line;
            blockLines.push_back(i);
            continue;
        }
        if (line.empty()) continue;
        const std::uint64_t length = instructionLength(cursor);
        TokenList reference = cursor.take(length);
        cursor.advance(length);
        if (line == undecipherable) {
            lines[i].clear();
            if (reference.size() == 1) skipUndecipherable(cursor);
            continue;
        }
        lines[i] = checkInstruction(std::move(lines[i]), std::move(reference), check);
    }
}

}  // namespace tpfasm
