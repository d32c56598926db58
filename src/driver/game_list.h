// The folders a run works on: the lines of gamelist.txt, or the working
// directory alone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tpfasm {

// The lines of `workingDirectory`'s gamelist.txt in file order, empty ones
// included, as the line splitter leaves them, however many; when the file
// cannot be opened or gives no line (an empty file among them),
// `workingDirectory`. Throws std::length_error for a list larger than any
// text may be (platform::textSizeLimit), which is not read.
std::vector<std::string> gameFolders(const std::string& workingDirectory);

}  // namespace tpfasm
