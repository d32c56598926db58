// Whether the memory that checking a large text takes is there, weighed
// before the check starts: a text of a gigabyte (the size limit takes
// one) is refused in words rather than left to exhaust the machine.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "base/types.h"

namespace tpfasm::tool {

// True when checking or assembling `text` (read from `path`) with a
// container of `containerBytes` fits in the memory this process may take;
// otherwise false after "tpfasm-tool: PATH: ..." on `err`.
bool textFitsInMemory(const std::string& path, const ByteBuffer& text, std::size_t containerBytes, std::ostream& err);

}  // namespace tpfasm::tool
