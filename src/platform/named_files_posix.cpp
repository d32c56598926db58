// Command-line files on POSIX systems. Unlike the batch tool's outputs,
// these follow links and block on pipes: the user named them, and a pipe's
// reader is theirs to start.
#include "platform/named_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>


namespace tpfasm::platform {

namespace {

NamedRead readFailure(int code) { return {std::nullopt, systemMessage(code)}; }
NamedWrite writeFailure(int code) { return {false, systemMessage(code)}; }

// Writes everything or returns the errno of the write that failed.
int writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

// Writes and closes; the errno of the first failure, or 0.
int writeAndClose(int fd, const void* data, std::size_t size) {
    const int failed = writeAll(fd, data, size);
    // Some file systems report a failed write only at the close.
    if (::close(fd) != 0 && failed == 0) return errno;
    return failed;
}

// A name beside `target` that no file has: the target's name, the process
// and a counter. Created exclusively, so that nothing is overwritten.
int createBeside(const std::string& target, std::string& tempName) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The file a link (or a chain of them) finally names; the path itself when
// it is no link or the chain cannot be followed.
std::string linkTarget(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

}  // namespace

std::string systemMessage(int code) { return std::strerror(code); }

bool sameNamedFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void useBinaryStandardStreams() {}

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

NamedRead readNamedFile(const std::string& path, std::uint64_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return readFailure(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return readFailure(code);
    }
    if (S_ISREG(info.st_mode) && info.st_size > 0 && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return {std::nullopt, "", true};
    }
    ByteBuffer bytes;
    if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t block[65536];
    for (;;) {
        if (bytes.size() > maxBytes) {
            ::close(fd);
            return {std::nullopt, "", true};
        }
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            return readFailure(code);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), block, block + got);
    }
    ::close(fd);
    return {std::move(bytes), ""};
}

NamedWrite writeNamedFile(const std::string& path, const void* data, std::size_t size) {
    const std::string& native = path;  // as named: no case-insensitive match
    struct stat info;
    const bool exists = ::stat(native.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return writeFailure(EISDIR);
    if (exists && !S_ISREG(info.st_mode)) {
        const int fd = ::open(native.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return writeFailure(errno);
        const int failed = writeAndClose(fd, data, size);
        return failed ? writeFailure(failed) : NamedWrite{true, ""};
    }
    const std::string target = exists ? linkTarget(native) : native;
    std::string tempName;
    const int fd = createBeside(target, tempName);
    if (fd < 0) return writeFailure(errno);
    // A replaced file keeps its permissions; a new one gets the default.
    if (exists) (void)::fchmod(fd, info.st_mode & 07777);
    int failed = writeAndClose(fd, data, size);
    if (!failed && ::rename(tempName.c_str(), target.c_str()) != 0) failed = errno;
    if (failed) {
        ::unlink(tempName.c_str());
        return writeFailure(failed);
    }
    return {true, ""};
}

}  // namespace tpfasm::platform
