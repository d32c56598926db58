#include "driver/game_list.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/split_lines.h"
#include "base/types.h"
#include "platform/files.h"
#include "platform/relative_path.h"

namespace tpfasm {

std::vector<GameFolder> gameFolders(const std::string& workingDirectory) {
    // The whole list, whatever its length: a list cut anywhere would name
    // folders the user never wrote (the first part of a line, taken as a
    // folder of its own).
    const std::string path = platform::pathInFolder(workingDirectory, "gamelist.txt");
    platform::ReadResult list = platform::readFileUpTo(path, platform::textSizeLimit);
    if (list.status == platform::ReadStatus::tooLarge)
        throw std::length_error("gamelist.txt: larger than " + std::to_string(platform::textSizeLimit >> 20) +
                                " MB, the most a text may have");
    // Editors on Windows start a UTF-8 file with a byte-order mark, which
    // no folder's name begins with.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::string_view text(reinterpret_cast<const char*>(list.bytes.data()), list.bytes.size());
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    const LineList lines = splitLines(text);
    std::vector<GameFolder> folders;
    // An empty line would be a folder of no name, whose subfolders the
    // platform finds at the root of the file system.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty()) folders.push_back({lines[i], i + 1});
    if (folders.empty()) folders.push_back({workingDirectory, 0});
    return folders;
}

}  // namespace tpfasm
