// One pass over a line of a listing: where it ends, and whether it holds a
// byte that a comment, a "#line" marker or a constant-buffer brace needs.
// A walk that meets mostly plain instruction lines then looks for those
// texts only in the few lines that may hold them.
#pragma once

#include <cstddef>

#include "base/byte_scan.h"

namespace tpfasm {

// The bytes that a comment, a "#line" marker or a block mark starts with.
using LineMarks = ByteSet<'/', '#', '{', '}'>;

inline bool isLineMark(char c) { return LineMarks::holds(c); }

// The scan of the line that starts at `from` in `data` (`size` bytes):
// `stop` is the first line feed at or after `from` (the text's size when
// there is none), `marked` whether a byte of LineMarks stands before it.
[[gnu::always_inline]] inline ByteScan scanLine(const char* data, std::size_t size, std::size_t from) {
    return scanBytes<ByteSet<'\n'>, LineMarks>(data, size, from);
}

}  // namespace tpfasm
