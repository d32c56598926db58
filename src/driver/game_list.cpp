#include "driver/game_list.h"

#include <stdexcept>
#include <string>

#include "base/split_lines.h"
#include "base/types.h"
#include "platform/files.h"
#include "platform/relative_path.h"

namespace tpfasm {

std::vector<std::string> gameFolders(const std::string& workingDirectory) {
    // The whole list, whatever its length: a list cut anywhere would name
    // folders the user never wrote (the first part of a line, taken as a
    // folder of its own).
    const std::string path = platform::pathInFolder(workingDirectory, "gamelist.txt");
    platform::ReadResult list = platform::readFileUpTo(path, platform::textSizeLimit);
    if (list.status == platform::ReadStatus::tooLarge)
        throw std::length_error("gamelist.txt: larger than " + std::to_string(platform::textSizeLimit >> 20) +
                                " MB, the most a text may have");
    const LineList lines = splitLines(list.bytes.data(), list.bytes.size());
    if (lines.empty()) return {workingDirectory};
    return lines;
}

}  // namespace tpfasm
