// The folders a run works on: the lines of gamelist.txt, or the working
// directory alone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tpfasm {

// Only this many bytes from the start of the game list are read; a line cut
// there is used as cut.
inline constexpr std::size_t gameListLimit = 10000;

// The lines of `workingDirectory`'s gamelist.txt in file order, empty ones
// included, as the line splitter leaves them; when the file cannot be
// opened or gives no line (an empty file among them), `workingDirectory`.
std::vector<std::string> gameFolders(const std::string& workingDirectory);

}  // namespace tpfasm
