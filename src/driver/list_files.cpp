/*
 * Asks the platform layer for the matching names, then puts the folder before each one in place.
 */
#include "driver/list_files.h"

#include "platform/files.h"

namespace tpfasm {

std::vector<std::string> listFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> paths = platform::findFiles(folder + pattern);
    for (std::string& path : paths) path.insert(0, folder);
    return paths;
}

}  // namespace tpfasm
