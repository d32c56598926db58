// The folders a run works on: the lines of gamelist.txt, or the working
// directory alone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tpfasm {

struct GameFolder {
    std::string path;      // as the list gives it (relative to the working directory or anchored)
    std::size_t line = 0;  // its line in gamelist.txt, from 1; 0 for the working directory
};

// The folders named by `workingDirectory`'s gamelist.txt in file order, as
// the line splitter leaves the lines, however many: a UTF-8 byte-order mark
// at the start of the list is no part of the first folder, and an empty
// line (or one of blanks) names no folder and is passed over. When the file
// cannot be opened or names no folder (an empty file among them),
// `workingDirectory` alone. Throws std::length_error for a list larger than
// any text may be (platform::textSizeLimit), which is not read.
std::vector<GameFolder> gameFolders(const std::string& workingDirectory);

}  // namespace tpfasm
