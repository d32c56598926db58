// Command-line files on POSIX systems. Unlike the batch tool's outputs,
// these follow links and block on pipes: the user named them, and a pipe's
// reader is theirs to start.
#include "platform/named_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/replace_file_posix.h"

namespace tpfasm::platform {

namespace {

NamedRead readFailure(int code) { return {std::nullopt, systemMessage(code)}; }
NamedWrite writeFailure(int code) { return {false, systemMessage(code)}; }

// Writes and closes; the errno of the first failure, or 0.
int writeAndClose(int fd, const void* data, std::size_t size) {
    const int failed = posix::writeAll(fd, data, size);
    // Some file systems report a failed write only at the close.
    if (::close(fd) != 0 && failed == 0) return errno;
    return failed;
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

std::optional<FileIdentity> namedFileIdentity(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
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
    // A replaced file keeps its permissions; a new one gets the default.
    const std::string target = exists ? linkTarget(native) : native;
    const posix::Replacement replaced = posix::replaceWhole(target, data, size, exists ? &info : nullptr);
    if (replaced.failedAt != posix::Replacement::done) return writeFailure(replaced.error);
    return {true, ""};
}

}  // namespace tpfasm::platform
