#include "driver/game_list.h"

#include <cstdio>

#include "base/split_lines.h"
#include "base/types.h"
#include "platform/files.h"
#include "platform/relative_path.h"

namespace tpfasm {

std::vector<std::string> gameFolders(const std::string& workingDirectory) {
    LineList lines;
    if (std::FILE* file = platform::openFile(platform::pathInFolder(workingDirectory, "gamelist.txt"), "rb")) {
        ByteBuffer buffer(gameListLimit);
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        std::fclose(file);
        lines = splitLines(buffer.data(), got);
    }
    if (lines.empty()) return {workingDirectory};
    return lines;
}

}  // namespace tpfasm
