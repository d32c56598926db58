// The check's use of the listing walk (rebuild/listing_walk.h), in step
// with the program's tokens: which words each line that the walk hands on
// is checked against, and where the checked text goes back.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

struct FileContext;

// Checks one line, or one joined constant-buffer block (its lines joined
// by line feeds), against its compiled tokens and appends the text to put
// in its place to `out`.
using AppendCheckedText = void(FileContext& context, std::string_view text, std::span<const std::uint32_t> reference,
                               ByteBuffer& out);

// Walks the lines of `text` (divided and trimmed as splitLines does) beside
// `program`, the words of the shader chunk from the version token on, and
// appends to `out` every line followed by a line feed, each checked line
// as `check` gives it. Comment lines, "#line" markers and empty lines stay
// as they are; a comment after the code of a line (the model line, an
// instruction, a line of a block) is not handed to `check` and stays after
// its result. The walk never takes a word past the end of `program`: a
// line whose instruction would run past it gets the words that are left
// (possibly none), and so fails its check. `check` is handed `context`,
// whose room for the lines' places the walk uses too.
void checkText(std::string_view text, std::span<const std::uint32_t> program, AppendCheckedText* check,
               FileContext& context, ByteBuffer& out);

// The same walk over lines held one per string, replacing every checked
// line by what `check` returns.
using LineCheck = std::function<std::string(std::string text, TokenList reference)>;
void checkLines(LineList& lines, const TokenList& program, const LineCheck& check);

}  // namespace tpfasm
