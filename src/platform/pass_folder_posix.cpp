#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/folder_names_posix.h"
#include "platform/pass_folder.h"

#include "platform/relative_path.h"
#include "platform/wildcard.h"

namespace tpfasm::platform {

struct PassFolder::Names {
    std::string native;  // the folder's path for the system's calls, "" for the working directory
    std::vector<std::string> entries;
    mutable std::mutex lock;
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> byFoldedName;  // the first in listing order

    void keep(const std::string& name) {
        exact.insert(name);
        auto [it, added] = byFoldedName.try_emplace(posix::foldedName(name), name);
        if (!added && posix::listedBefore(name, it->second)) it->second = name;
    }

    // The system's path of entry `name`, and whether no entry matched it.
    std::string path(const std::string& name, bool& missing) const {
        std::lock_guard<std::mutex> guard(lock);
        missing = false;
        std::string found = name;
        if (!exact.count(name)) {
            const auto it = byFoldedName.find(posix::foldedName(name));
            if (it != byFoldedName.end()) found = it->second;
            else missing = true;
        }
        if (native.empty()) return found;
        return native.back() == '/' ? native + found : native + '/' + found;
    }
};

namespace {

// A name that holds a separator is no name of this folder: it goes the
// way of any other path.
bool plainName(const std::string& name) { return isPlainEntryName(name); }

}  // namespace

PassFolder::PassFolder(const std::string& folder) : folder_(folder), names_(std::make_unique<Names>()) {
    names_->native = nativePath(folder);
    names_->entries = posix::folderEntries(names_->native);
    for (const std::string& entry : names_->entries) names_->keep(entry);
}

PassFolder::~PassFolder() = default;

std::vector<std::string> PassFolder::matching(const std::string& pattern) const {
    // As findFiles: the pattern after the last separator; a bare folder is
    // no search.
    std::string slashed = folder_ + pattern;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    const std::size_t cut = slashed.rfind('/');
    const std::string own = cut == std::string::npos ? slashed : slashed.substr(cut + 1);
    if (own.empty() || pattern.find_first_of("/\\") != std::string::npos) return findFiles(folder_ + pattern);
    std::vector<std::pair<std::string, std::string>> keyed;  // folded name, name
    for (const std::string& entry : names_->entries)
        if (matchesWildcard(own, entry)) keyed.emplace_back(posix::foldedName(entry), entry);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& [key, name] : keyed) names.push_back(std::move(name));
    return names;
}

std::optional<ByteBuffer> PassFolder::read(const std::string& name) const {
    if (!plainName(name)) return readFile(folder_ + name);
    bool missing = false;
    return posix::readNativeFile(names_->path(name, missing));
}

ReadResult PassFolder::readUpTo(const std::string& name, std::uint64_t limit) const {
    if (!plainName(name)) return readFileUpTo(folder_ + name, limit);
    bool missing = false;
    return posix::readNativeFileUpTo(names_->path(name, missing), limit);
}

WriteResult PassFolder::write(const std::string& name, const void* data, std::size_t size) {
    if (!plainName(name)) return writeFile(folder_ + name, data, size);
    bool missing = false;
    const std::string path = names_->path(name, missing);
    return posix::writeNativeFile(path, data, size, [&] {
        if (!missing) return;
        std::lock_guard<std::mutex> guard(names_->lock);
        names_->keep(name);
    });
}

bool PassFolder::removeWritten(const std::string& name) {
    if (!plainName(name)) return removeWrittenFile(folder_ + name);
    bool missing = false;
    const std::filesystem::path native(names_->path(name, missing));
    std::error_code error;
    if (!std::filesystem::is_regular_file(native, error)) return false;
    return std::filesystem::remove(native, error);
}

}  // namespace tpfasm::platform
