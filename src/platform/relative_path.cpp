/*
 * Judges and joins paths by their characters alone, without asking the file system, and takes both
 * '\\' and '/' as separators on every system. Joining first checks whether the path is anchored;
 * the separator it adds is that of the system compiled for.
 */
#include "platform/relative_path.h"

namespace tpfasm::platform {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

#ifdef _WIN32
constexpr char systemSeparator = '\\';
#else
constexpr char systemSeparator = '/';
#endif

}  // namespace

bool isAnchoredPath(const std::string& path) {
    if (!path.empty() && isSeparator(path[0])) return true;
#ifdef _WIN32
    // "C:\x" and also the drive-relative "C:x": both leave the working
    // directory of this run out of it.
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 2 && letter(path[0]) && path[1] == ':') return true;
#endif
    return false;
}

std::string pathInFolder(const std::string& folder, const std::string& path) {
    // The empty check also keeps back() below off an empty string.
    if (folder.empty() || isAnchoredPath(path)) return path;
    // "out/" with "a" gives "out/a", without a doubled separator.
    if (isSeparator(folder.back())) return folder + path;
    return folder + systemSeparator + path;
}

std::string shownPath(std::string path) {
    for (char& c : path)
        if (isSeparator(c)) c = systemSeparator;
    return path;
}

bool isPlainEntryName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (isSeparator(c)) return false;
    return true;
}

}  // namespace tpfasm::platform
