#include "platform/replace_file_posix.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "platform/temporary_files.h"

namespace tpfasm::platform::posix {

namespace {

// The folder of `native` for the system's calls.
std::string folderOf(const std::string& native) {
    const std::size_t cut = native.rfind('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : native.substr(0, cut);
}

// The replaced file's permission bits, owner and group on the new file
// (the creation mode passes through the umask, and a file made by another
// user keeps being theirs where this process may say so).
void takeOver(int fd, const struct stat* replaced) {
    if (!replaced) return;
    (void)::fchmod(fd, replaced->st_mode & 07777);
    if (replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid())
        (void)::fchown(fd, replaced->st_uid, replaced->st_gid);
}

Replacement failed(Replacement::Stage stage, int error) { return {stage, error}; }

// Renames the temporary over the target; on failure the temporary goes.
Replacement place(const std::string& temporary, const std::string& native) {
    if (::rename(temporary.c_str(), native.c_str()) == 0) return {};
    const int error = errno;
    ::unlink(temporary.c_str());
    return failed(Replacement::placing, error);
}

// The file written under a temporary name beside the target, then renamed.
Replacement replaceThroughName(const std::string& native, const void* data, std::size_t size,
                               const struct stat* replaced) {
    const mode_t mode = replaced ? (replaced->st_mode & 0777) : 0666;
    for (unsigned attempt = 0;; ++attempt) {
        ListedTemporary temporary(temporaryNameBeside(native, attempt));
        const int fd = ::open(temporary.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        temporary.made();
        if (fd < 0) {
            // A name left by an earlier process of the same number.
            if (errno == EEXIST && attempt < 100) continue;
            return failed(Replacement::creating, errno);
        }
        int error = writeAll(fd, data, size);
        if (!error) takeOver(fd, replaced);
        // Some file systems report a failed write only at the close.
        if (::close(fd) != 0 && !error) error = errno;
        if (error) {
            ::unlink(temporary.path().c_str());
            return failed(Replacement::writing, error);
        }
        return place(temporary.path(), native);
    }
}

#if defined(O_TMPFILE)
// Gives the unnamed file `fd` the name `path`; the errno, or 0. Through
// the descriptor itself where the system lets this process do so (newer
// kernels, or the privilege to), else through its name in /proc.
int giveName(int fd, const std::string& path) {
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return errno;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Errors of giveName that say the system gives no name this way (no /proc,
// a file system without such links): the file is written through a name.
bool cannotName(int error) {
    return error == ENOENT || error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == ENOSYS;
}

// replaceWhole through a file without a name in the target's folder, so
// that a process ended while it writes leaves nothing: a new name is
// taken at once (as long as it stays new), a file already there is
// replaced through a temporary name. nullopt where no such file can be
// made or named.
std::optional<Replacement> replaceUnnamed(const std::string& native, const void* data, std::size_t size,
                                          const struct stat* replaced) {
    const mode_t mode = replaced ? (replaced->st_mode & 0777) : 0666;
    const int fd = ::open(folderOf(native).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) return std::nullopt;
    const auto closeFailed = [&] { return ::close(fd) != 0; };
    int error = writeAll(fd, data, size);
    if (error) {
        ::close(fd);
        return failed(Replacement::writing, error);
    }
    takeOver(fd, replaced);
    if (!replaced) {
        error = giveName(fd, native);
        if (error == 0) {
            // Some file systems report a failed write only at the close.
            if (!closeFailed()) return Replacement{};
            error = errno;
            ::unlink(native.c_str());
            return failed(Replacement::writing, error);
        }
        if (error != EEXIST) {
            ::close(fd);
            if (cannotName(error)) return std::nullopt;
            return failed(Replacement::placing, error);
        }
        // Made by another meanwhile: replaced like any file there.
    }
    for (unsigned attempt = 0;; ++attempt) {
        ListedTemporary temporary(temporaryNameBeside(native, attempt));
        error = giveName(fd, temporary.path());
        temporary.made();
        if (error == EEXIST && attempt < 100) continue;
        if (error) {
            ::close(fd);
            if (cannotName(error)) return std::nullopt;
            return failed(Replacement::placing, error);
        }
        if (closeFailed()) {
            error = errno;
            ::unlink(temporary.path().c_str());
            return failed(Replacement::writing, error);
        }
        return place(temporary.path(), native);
    }
}
#endif

}  // namespace

int writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;  // a full disk may take nothing and say nothing
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

Replacement replaceWhole(const std::string& native, const void* data, std::size_t size, const struct stat* replaced) {
#if defined(O_TMPFILE)
    if (std::optional<Replacement> done = replaceUnnamed(native, data, size, replaced)) return *done;
#endif
    return replaceThroughName(native, data, size, replaced);
}

}  // namespace tpfasm::platform::posix
