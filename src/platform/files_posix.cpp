// Files and folders on Linux and other POSIX systems, made to behave like
// the Windows calls the batch tool was written against: backslashes are
// folder separators, names match regardless of ASCII case (caches copied
// from Windows keep their upper-case names), and directory entries come in
// one fixed order so that every run is reproducible.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/folder_names_posix.h"
#include "platform/replace_file_posix.h"
#include "platform/temporary_files.h"
#include "platform/wildcard.h"

namespace tpfasm::platform {

namespace {

using posix::entryIgnoringCase;
using posix::folderEntries;

std::string withSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

bool entryExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// A path as the system's calls want it, and what the mapping found about
// its last component.
struct Mapped {
    std::string path;
    std::string lastFolder;  // the folder the last component was looked for in
    std::string lastName;
    bool lastMissing = false;  // no entry of the last component's name, in any case
};

Mapped mapPath(const std::string& path) {
    Mapped mapped;
    const std::string slashed = withSlashes(path);
    if (slashed.empty()) return mapped;
    // Component by component: the exact name when it exists, else an entry
    // that differs only in case; below a component that exists in neither
    // spelling nothing can exist, so the rest is taken as written.
    std::string resolved = slashed[0] == '/' ? "/" : "";
    bool missing = false;
    std::size_t start = 0;
    while (start < slashed.size()) {
        std::size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        const std::string component = slashed.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;  // doubled separators
        std::string candidate = joined(resolved, component);
        mapped.lastFolder = resolved;
        mapped.lastMissing = false;
        if (!missing && !entryExists(candidate)) {
            if (const auto found = entryIgnoringCase(resolved, component)) {
                candidate = joined(resolved, *found);
            } else {
                missing = true;
                mapped.lastMissing = true;
            }
        }
        mapped.lastName = candidate.substr(candidate.size() - component.size());
        resolved = candidate;
    }
    if (slashed.back() == '/' && resolved.back() != '/') resolved += '/';
    mapped.path = resolved;
    return mapped;
}

// Opens without waiting: a pipe with nobody at its other end would hold
// the run for ever, so pipes and sockets count as files that cannot be
// opened. A path that is written to never goes through a link as its last
// component, so that an output named like a link cannot put bytes outside
// the folder it seems to be in. Anything else opens as asked, blocking (a
// plain file never waits, so its descriptor is left as it opened).
// `info` receives what fstat says of the file.
int openDescriptor(const std::string& path, int flags, struct stat& info) {
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | (writing ? O_NOFOLLOW : 0), 0666);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (S_ISREG(info.st_mode)) return fd;
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openDescriptor(const std::string& path, int flags) {
    struct stat info;
    return openDescriptor(path, flags, info);
}

}  // namespace

std::string nativePath(const std::string& path) {
    return mapPath(path).path;
}

std::optional<std::string> currentDirectory() {
    // The batch driver keeps the working directory in a 260-byte buffer, as
    // on Windows: a longer path counts as unreadable.
    char buffer[260];
    if (!::getcwd(buffer, sizeof buffer)) return std::nullopt;
    return std::string(buffer);
}

std::vector<std::string> findFiles(const std::string& searchString) {
    const std::string slashed = withSlashes(searchString);
    const std::size_t cut = slashed.rfind('/');
    const std::string folder = cut == std::string::npos ? "" : slashed.substr(0, cut == 0 ? 1 : cut);
    const std::string pattern = cut == std::string::npos ? slashed : slashed.substr(cut + 1);
    std::vector<std::string> names;
    if (pattern.empty()) return names;  // a bare folder is no search
    // "." and ".." are not listed: they are not entries of the folder's
    // contents, and a pass handed one would read a folder as a file.
    std::vector<std::pair<std::string, std::string>> keyed;  // folded name, name
    for (std::string& entry : folderEntries(nativePath(folder))) {
        if (!matchesWildcard(pattern, entry)) continue;
        std::string key = posix::foldedName(entry);
        keyed.emplace_back(std::move(key), std::move(entry));
    }
    // The listing order of listedBefore, with each name folded once.
    std::sort(keyed.begin(), keyed.end());
    names.reserve(keyed.size());
    for (auto& [key, name] : keyed) names.push_back(std::move(name));
    return names;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    // The flags of fopen's modes: "r", "w" or "a", then "+" and "b" in any order.
    int flags = 0;
    switch (mode[0]) {
        case 'r': flags = O_RDONLY; break;
        case 'w': flags = O_WRONLY | O_CREAT | O_TRUNC; break;
        case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
        default: errno = EINVAL; return nullptr;
    }
    if (std::strchr(mode, '+')) flags = (flags & ~O_ACCMODE) | O_RDWR;
    const int fd = openDescriptor(nativePath(path), flags);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) ::close(fd);
    return file;
}

std::optional<ByteBuffer> readFile(const std::string& path) { return posix::readNativeFile(nativePath(path)); }

ReadResult readFileUpTo(const std::string& path, std::uint64_t limit) {
    return posix::readNativeFileUpTo(nativePath(path), limit);
}

std::optional<ByteBuffer> posix::readNativeFile(const std::string& native) {
    ReadResult result = readNativeFileUpTo(native, UINT64_MAX);
    if (result.status != ReadStatus::ok) return std::nullopt;
    return std::move(result.bytes);
}

namespace {

// Why `native` cannot be read as a file, after an open that failed with
// `code` or found no plain file there.
std::string unreadableReason(const std::string& native, int code) {
    struct stat info;
    if (::stat(native.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a plain file";
    return std::strerror(code);
}

}  // namespace

ReadResult posix::readNativeFileUpTo(const std::string& native, std::uint64_t limit) {
    ReadResult result;
    struct stat info;
    const int fd = openDescriptor(native, O_RDONLY, info);
    if (fd < 0) {
        result.reason = unreadableReason(native, errno);
        return result;
    }
    // A folder opens for reading here but not on Windows; like anything that
    // is not a plain file it counts as a file that cannot be opened.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        result.reason = unreadableReason(native, EINVAL);
        return result;
    }
    result.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    if (result.size > limit || result.size > result.bytes.max_size()) {
        ::close(fd);
        result.status = ReadStatus::tooLarge;
        return result;
    }
    // The size is a 64-bit one: a file of 2 GiB or more is read whole like
    // any other. Bytes that a short read does not deliver (a file that
    // shrinks meanwhile) stay zero; the size stays.
    ByteBuffer& bytes = result.bytes;
    bytes.resize(static_cast<std::size_t>(result.size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    result.status = ReadStatus::ok;
    return result;
}

std::string folderProblem(const std::string& path) {
    // The system's calls would read such a name only up to the zero byte.
    if (path.find('\0') != std::string::npos) return "its name holds a zero byte";
    DIR* folder = ::opendir(nativePath(path).c_str());
    if (!folder) return std::strerror(errno);
    ::closedir(folder);
    return "";
}

bool folderStaysInside(const std::string& outer, const std::string& inner) {
    const auto real = [](const std::string& path) -> std::optional<std::string> {
        char* resolved = ::realpath(nativePath(path).c_str(), nullptr);
        if (!resolved) return std::nullopt;
        std::string result(resolved);
        std::free(resolved);
        return result;
    };
    const auto outerReal = real(outer.empty() ? "." : outer);
    const auto innerReal = real(inner);
    if (!outerReal || !innerReal) return true;
    if (*outerReal == "/" || *innerReal == *outerReal) return true;
    return innerReal->starts_with(*outerReal + "/");
}

namespace {

// Removes the temporaries in the making, then lets the signal end the
// process as it would have.
extern "C" void removeTemporariesAndEnd(int signal) {
    removeListedTemporaries();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    // Blocked while the handler runs: it ends the process once this returns.
    ::raise(signal);
}

}  // namespace

void removeTemporaryFile(const char* path) noexcept { ::unlink(path); }

void awaitInterruptedEnd() noexcept {
    for (;;) ::pause();
}

void guardWritesAgainstSignals() {
    ::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndEnd;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

std::string temporaryNameBeside(const std::string& target, unsigned attempt) {
    std::string name = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(::gettid());
    if (attempt != 0) name += "-" + std::to_string(attempt);
    return name;
}

WriteResult writeFile(const std::string& path, const void* data, std::size_t size) {
    const Mapped mapped = mapPath(path);
    return posix::writeNativeFile(mapped.path, data, size, [&] {
        if (mapped.lastMissing) posix::noteCreatedEntry(mapped.lastFolder, mapped.lastName);
    });
}

namespace {

// A device is written as it is (there is nothing to put in its place).
WriteResult writeDevice(const std::string& native, const void* data, std::size_t size) {
    const int fd = openDescriptor(native, O_WRONLY | O_TRUNC);
    if (fd < 0) return WriteResult::cannotOpen;
    bool failed = posix::writeAll(fd, data, size) != 0;
    if (::close(fd) != 0) failed = true;
    return failed ? WriteResult::writeFailed : WriteResult::ok;
}

// Whether this process could open the plain file `native` for writing.
bool mayWrite(const std::string& native, const struct stat& info) {
    const uid_t user = ::geteuid();
    if (user == 0 || (info.st_uid == user && (info.st_mode & S_IWUSR))) return true;
    return ::faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) == 0;
}

// True when the file `native` holds exactly the `size` bytes at `data`.
bool holdsExactly(const std::string& native, const void* data, std::size_t size) {
    const int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const auto* expected = static_cast<const std::uint8_t*>(data);
    std::uint8_t block[65536];
    std::size_t done = 0;
    bool same = true;
    while (same) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        same = done + std::size_t(got) <= size && std::memcmp(block, expected + done, std::size_t(got)) == 0;
        done += std::size_t(got);
    }
    ::close(fd);
    return same && done == size;
}

}  // namespace

WriteResult posix::writeNativeFile(const std::string& native, const void* data, std::size_t size,
                                   const std::function<void()>& created) {
    // What is there now decides: a plain file is replaced whole (if this
    // process may write it, as it could open it), a new name made; a
    // folder, a link (an output never goes through one, so that it cannot
    // put bytes outside the folder it seems to be in), a pipe or a socket
    // cannot be written over.
    struct stat info;
    const bool exists = ::lstat(native.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return WriteResult::cannotOpen;
    if (exists && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))) return writeDevice(native, data, size);
    if (exists && !S_ISREG(info.st_mode)) return WriteResult::cannotOpen;
    if (exists && !mayWrite(native, info)) return WriteResult::cannotOpen;
    // A file that holds these bytes already is the file a rewrite would
    // leave: it stays as it is (a run over a folder it has worked on before
    // makes most of its files again as they were).
    if (exists && std::uint64_t(info.st_size) == size && holdsExactly(native, data, size)) return WriteResult::ok;
    const Replacement replacement = replaceWhole(native, data, size, exists ? &info : nullptr);
    switch (replacement.failedAt) {
        case Replacement::done: break;
        case Replacement::creating: return WriteResult::cannotOpen;
        case Replacement::writing: return WriteResult::writeFailed;
        case Replacement::placing:
            // No room for the name, or the disk failed: a failed write; a
            // folder put there meanwhile, or the like: no way to make it.
            return replacement.error == ENOSPC || replacement.error == EDQUOT || replacement.error == EIO
                       ? WriteResult::writeFailed
                       : WriteResult::cannotOpen;
    }
    if (!exists) created();
    return WriteResult::ok;
}

}  // namespace tpfasm::platform
