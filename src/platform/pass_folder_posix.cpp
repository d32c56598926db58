#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/folder_names_posix.h"
#include "platform/pass_folder.h"

#include "platform/relative_path.h"
#include "platform/wildcard.h"

namespace tpfasm::platform {

namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Eight bytes with their ASCII upper-case letters made lower-case.
std::uint64_t foldedWord(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    const std::uint64_t low = word & (0x7F * ones);
    const std::uint64_t fromA = low + (0x80 - 'A') * ones;      // high bit: the byte is 'A' or above
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * ones;  // high bit: the byte is above 'Z'
    const std::uint64_t upper = (fromA ^ pastZ) & ~word & (0x80 * ones);
    return word | upper >> 2;
}

// Eight bytes as one number that orders as the bytes do.
std::uint64_t bigEndianWord(const char* p, bool fold = false) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (fold) word = foldedWord(word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

// The order of std::string's compare (bytes unsigned), eight bytes a step,
// with `a` folded first when `foldA` says so.
int compareOrdered(std::string_view a, std::string_view b, bool foldA) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint64_t x = bigEndianWord(a.data() + i, foldA);
        const std::uint64_t y = bigEndianWord(b.data() + i);
        if (x != y) return x < y ? -1 : 1;
    }
    for (; i < n; ++i) {
        const auto x = static_cast<unsigned char>(foldA ? folded(a[i]) : a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareBytes(std::string_view a, std::string_view b) { return compareOrdered(a, b, false); }

// The order of the listing (posix::listedBefore) of `a` against a name
// already folded.
int compareFolded(std::string_view a, std::string_view foldedB) { return compareOrdered(a, foldedB, true); }

}  // namespace

struct PassFolder::Names {
    // What the folder held when the pass began, in listing order: each
    // entry's folded name and name, both kept in `text`. Read by any thread
    // without a lock; it never changes.
    struct Listed {
        std::string_view folded;
        std::string_view name;
        // The first sixteen bytes of the folded name as two numbers that
        // order as the bytes do (zero past its end; a name holds no zero
        // byte), so that most comparisons of the sort are ones of numbers.
        std::uint64_t prefix[2] = {0, 0};
    };
    std::string native;  // the folder's path for the system's calls, "" for the working directory
    std::string text;
    std::vector<Listed> listed;
    // What the pass has created that was not listed, under the lock.
    mutable std::mutex lock;
    std::unordered_set<std::string> created;
    std::unordered_map<std::string, std::string> createdByFoldedName;  // the first in listing order

    void list(const std::function<void(std::string_view)>* take) {
        std::vector<std::pair<std::size_t, std::size_t>> at;  // where each entry's folded name starts, its size
        posix::visitFolderEntries(native, [&](std::string_view entry) {
            if (take) (*take)(entry);
            const std::size_t start = text.size();
            at.emplace_back(start, entry.size());
            text.append(entry).append(entry);
            for (std::size_t i = start; i < start + entry.size(); ++i) text[i] = folded(text[i]);
        });
        listed.reserve(at.size());
        for (const auto& [start, size] : at) {
            Listed entry{std::string_view(text).substr(start, size), std::string_view(text).substr(start + size, size)};
            for (std::size_t i = 0; i < 16; ++i)
                entry.prefix[i / 8] = entry.prefix[i / 8] << 8 | (i < size ? static_cast<unsigned char>(entry.folded[i]) : 0u);
            listed.push_back(entry);
        }
        std::sort(listed.begin(), listed.end(), [](const Listed& x, const Listed& y) {
            if (x.prefix[0] != y.prefix[0]) return x.prefix[0] < y.prefix[0];
            if (x.prefix[1] != y.prefix[1]) return x.prefix[1] < y.prefix[1];
            const int order = compareBytes(x.folded, y.folded);
            return order != 0 ? order < 0 : compareBytes(x.name, y.name) < 0;
        });
    }

    // The listed entries whose folded name is that of `name`, in listing order.
    std::pair<const Listed*, const Listed*> listedAs(std::string_view name) const {
        const auto first = std::lower_bound(listed.begin(), listed.end(), name, [](const Listed& entry, std::string_view key) {
            return compareFolded(key, entry.folded) > 0;
        });
        auto last = first;
        while (last != listed.end() && compareFolded(name, last->folded) == 0) ++last;
        return {listed.data() + (first - listed.begin()), listed.data() + (last - listed.begin())};
    }

    // Called under the lock.
    void keep(const std::string& name) {
        created.insert(name);
        auto [it, added] = createdByFoldedName.try_emplace(posix::foldedName(name), name);
        if (!added && posix::listedBefore(name, it->second)) it->second = name;
    }

    // The system's path of entry `name`, and whether no entry matched it:
    // the exact name when there is one, else the first in listing order of
    // those that differ from it in ASCII case alone. A name is created only
    // when none matched it, so the created never share a folded name with
    // the listed.
    std::string path(const std::string& name, bool& missing) const {
        missing = false;
        std::string found = name;
        const auto [first, last] = listedAs(name);
        if (first != last) {
            if (std::none_of(first, last, [&](const Listed& entry) { return entry.name == name; })) found = first->name;
        } else {
            std::lock_guard<std::mutex> guard(lock);
            if (!created.count(name)) {
                const auto it = createdByFoldedName.find(posix::foldedName(name));
                if (it != createdByFoldedName.end()) found = it->second;
                else missing = true;
            }
        }
        return entryPath(found);
    }

    std::string entryPath(std::string_view name) const {
        if (native.empty()) return std::string(name);
        std::string joined = native;
        if (joined.back() != '/') joined += '/';
        return joined.append(name);
    }
};

namespace {

// A name that holds a separator is no name of this folder: it goes the
// way of any other path.
bool plainName(const std::string& name) { return isPlainEntryName(name); }

}  // namespace

PassFolder::PassFolder(const std::string& folder) : PassFolder(folder, ListLater{}) { names_->list(nullptr); }

PassFolder::PassFolder(const std::string& folder, ListLater) : folder_(folder), names_(std::make_unique<Names>()) {
    names_->native = nativePath(folder);
}

void PassFolder::list(const std::function<void(std::string_view)>& listed) { names_->list(&listed); }

PassFolder::~PassFolder() = default;

namespace {

// The pattern as findFiles takes it: what follows the last separator; none
// when the pattern is no search of the folder's own names.
std::optional<std::string> ownPattern(const std::string& folder, const std::string& pattern) {
    std::string slashed = folder + pattern;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    const std::size_t cut = slashed.rfind('/');
    std::string own = cut == std::string::npos ? slashed : slashed.substr(cut + 1);
    if (own.empty() || pattern.find_first_of("/\\") != std::string::npos) return std::nullopt;
    return own;
}

}  // namespace

std::vector<std::string> PassFolder::matching(const std::string& pattern) const {
    const auto own = ownPattern(folder_, pattern);
    if (!own) return findFiles(folder_ + pattern);
    std::vector<std::string> names;
    for (const Names::Listed& entry : names_->listed)
        if (matchesWildcard(*own, entry.name)) names.emplace_back(entry.name);
    return names;
}

std::vector<std::string> PassFolder::matchingNow(const std::string& pattern) const {
    const auto own = ownPattern(folder_, pattern);
    if (!own) return findFiles(folder_ + pattern);
    // Each name with its folded form, sorted as the listing is.
    std::vector<std::pair<std::string_view, std::string_view>> found;
    std::vector<std::string> createdFolded;
    std::lock_guard<std::mutex> guard(names_->lock);
    for (const Names::Listed& entry : names_->listed)
        if (matchesWildcard(*own, entry.name)) found.emplace_back(entry.folded, entry.name);
    const std::size_t listedCount = found.size();
    // Room for every one, so that the views into it stay where they are.
    createdFolded.reserve(names_->created.size());
    for (const std::string& name : names_->created)
        if (matchesWildcard(*own, name))
            found.emplace_back(createdFolded.emplace_back(posix::foldedName(name)), name);
    const auto before = [](const auto& x, const auto& y) {
        const int order = compareBytes(x.first, y.first);
        return order != 0 ? order < 0 : compareBytes(x.second, y.second) < 0;
    };
    std::sort(found.begin() + std::ptrdiff_t(listedCount), found.end(), before);
    std::inplace_merge(found.begin(), found.begin() + std::ptrdiff_t(listedCount), found.end(), before);
    std::vector<std::string> names;
    names.reserve(found.size());
    for (const auto& [folded, name] : found) names.emplace_back(name);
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

ReadResult PassFolder::readListed(std::string_view name, std::uint64_t limit) const {
    return posix::readNativeFileUpTo(names_->entryPath(name), limit);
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

}  // namespace tpfasm::platform
