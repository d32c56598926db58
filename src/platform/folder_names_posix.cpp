#include "platform/folder_names_posix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

namespace tpfasm::platform::posix {

namespace {

// What tells that a folder is still the one that was read: its identity
// (a relative path names another folder after a change of the working
// directory, and a folder may be replaced) and its modification time.
struct FolderState {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
};

bool operator==(const FolderState& a, const FolderState& b) {
    return a.device == b.device && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

// One folder's names by their folded spelling, with the state they were
// read in.
struct KeptFolder {
    FolderState state;
    std::unordered_map<std::string, std::string> byFoldedName;
};

struct Kept {
    std::mutex lock;
    std::map<std::string, KeptFolder> folders;
};

Kept& kept() {
    static Kept instance;
    return instance;
}

// A run works on a few folders at a time; more than this and the oldest
// reading is not worth its memory, so all are dropped and read anew.
constexpr std::size_t keptFolderLimit = 64;

void keepName(KeptFolder& folder, const std::string& name) {
    auto [it, added] = folder.byFoldedName.try_emplace(foldedName(name), name);
    if (!added && listedBefore(name, it->second)) it->second = name;
}

std::optional<FolderState> folderState(const std::string& folder) {
    struct stat info;
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return std::nullopt;
    return FolderState{info.st_dev, info.st_ino, info.st_mtim};
}

}  // namespace

std::string foldedName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return name;
}

void visitFolderEntries(const std::string& folder, const std::function<void(std::string_view)>& take) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") take(name);
    }
    ::closedir(dir);
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    visitFolderEntries(folder, [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

bool listedBefore(const std::string& a, const std::string& b) {
    const std::string fa = foldedName(a);
    const std::string fb = foldedName(b);
    if (fa != fb) return fa < fb;
    return a < b;
}

std::optional<std::string> entryIgnoringCase(const std::string& folder, const std::string& name) {
    const auto state = folderState(folder);
    if (!state) return std::nullopt;
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    auto it = k.folders.find(folder);
    if (it == k.folders.end() || !(it->second.state == *state)) {
        if (it == k.folders.end() && k.folders.size() >= keptFolderLimit) k.folders.clear();
        KeptFolder fresh;
        fresh.state = *state;
        for (const std::string& entry : folderEntries(folder)) keepName(fresh, entry);
        it = k.folders.insert_or_assign(folder, std::move(fresh)).first;
    }
    const auto found = it->second.byFoldedName.find(foldedName(name));
    if (found == it->second.byFoldedName.end()) return std::nullopt;
    return found->second;
}

void noteCreatedEntry(const std::string& folder, const std::string& name) {
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    const auto it = k.folders.find(folder);
    if (it == k.folders.end()) return;
    const auto state = folderState(folder);
    if (!state) {
        k.folders.erase(it);
        return;
    }
    it->second.state = *state;
    keepName(it->second, name);
}

}  // namespace tpfasm::platform::posix
