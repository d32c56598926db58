// The alignment of an edited assembly text with the program of the compiled
// shader it was made from (its reference): the texts the walk hands to its
// encoder are matched, as a line diff matches lines, with what our
// disassembler prints for each of the reference's instructions. A text that
// matches stands for that instruction untouched, and the rebuild keeps the
// instruction's words: literal values the listing printed short, extension
// tokens that print nothing, custom data. A text whose words equal those of
// the instruction at its place matches too. Every other text is assembled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace tpfasm {

// Where one instruction of the reference program lies, in words.
// A chunk's size is 32-bit, so are the words' places in it.
struct ReferenceInstruction {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

enum class UnitKind : std::uint8_t {
    modelLine,  // the shader-model line: always assembled
    blank,      // blanks only (an indented comment, once cut)
    // Stands for a reference instruction, whose words are kept: it reads as
    // our disassembler prints them (nothing to check in it), or it gives
    // the same words, or spells them as a listing printed them (its text is
    // still checked: a slip the encoder passes over may give them too).
    printed,
    sameWords,
    assembled,  // assembled from its text
};

// Eight bytes: a text of short lines has one for each.
struct AlignedUnit {
    static constexpr std::uint32_t none = UINT32_MAX;
    UnitKind kind = UnitKind::assembled;
    // printed, sameWords: the reference instruction it stands for.
    // assembled: the one it took the place of (a changed line), or none (an
    // inserted line).
    std::uint32_t instruction = none;
    bool kept() const { return kind == UnitKind::printed || kind == UnitKind::sameWords; }
};

struct ReferenceAlignment {
    TokenList program;  // the reference's program words
    // Where each of its instructions begins, and where the last ends: the
    // instructions follow one another, so four bytes each tell them.
    std::vector<std::uint32_t> instructionStarts;
    // One per text the walk encodes, in the walk's order; added one by one
    // while their number is not known, without a copy of them all. None
    // for a text of another shader model than the reference's: its every
    // text is assembled, in no place.
    std::deque<AlignedUnit> units;
    std::size_t keptCount = 0;
    std::size_t assembledCount = 0;

    std::size_t instructionCount() const { return instructionStarts.empty() ? 0 : instructionStarts.size() - 1; }
    std::span<const std::uint32_t> words(std::size_t instruction) const {
        const std::uint32_t at = instructionStarts[instruction];
        return std::span<const std::uint32_t>(program).subspan(at, instructionStarts[instruction + 1] - at);
    }
};

// The instructions of `program` (the words of a shader chunk, version and
// length word first), up to its length word; an instruction whose length
// runs past it takes what is left.
std::vector<ReferenceInstruction> programInstructions(const TokenList& program);

// Where they begin, one after another, and where the last ends (nothing
// for a program without instructions).
std::vector<std::uint32_t> instructionStarts(const TokenList& program);

// What our disassembler prints for one instruction of a program of
// `versionToken`, as the walk would hand it over (a block's lines joined by
// line feeds, no indentation); empty when it prints as no instruction.
std::string printedInstruction(std::span<const std::uint32_t> words, std::uint32_t versionToken);

// The form in which two texts are compared: runs of blanks and line feeds
// are one blank, none at either end.
std::string alignmentKey(std::string_view text);

// Whether `text`, which assembles to `encoded`, spells the instruction
// `reference` as a listing printed it: the same words but for literal
// values, which the text spells as the listing rounded the reference's.
// (Reading the spellings of literals is the check's.)
using SpelledAlike = std::function<bool(std::string_view text, std::span<const std::uint32_t> encoded,
                                        std::span<const std::uint32_t> reference)>;

// `program`: the words of the reference's shader chunk. Without `alike`, a
// text stands for an instruction only when it reads as our disassembler
// prints it or assembles to its words.
ReferenceAlignment alignWithReference(const ByteBuffer& text, TokenList program, const SpelledAlike& alike = {});

}  // namespace tpfasm
