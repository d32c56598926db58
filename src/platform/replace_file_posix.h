// Putting a file in place whole on POSIX systems: the bytes go to a new
// file in the target's folder, which takes the target's name only once
// all of them are written and the file is closed. The target so holds
// either what it held before or all of the new bytes, never a part, and
// another reader never sees a file in the middle of being written.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace tpfasm::platform::posix {

struct Replacement {
    enum Stage { done, creating, writing, placing };
    Stage failedAt = done;  // done: the new file is in place
    int error = 0;          // the errno of the failure
};

// Writes `size` bytes under `native` (a path as the system's calls take
// it). `replaced` is the status of the plain file now at `native`, whose
// permission bits (and owner and group, where the process may set them)
// the new file takes; nullptr when the name is new. Where the system can
// make a file without a name (O_TMPFILE) the bytes are written into one,
// so that only the last steps have a temporary name; elsewhere the file
// is written under a name from temporaryNameBeside. Either name is listed
// for an interrupt to remove (temporary_files.h), and a failure removes
// it, so nothing of a failed write is left behind.
Replacement replaceWhole(const std::string& native, const void* data, std::size_t size, const struct stat* replaced);

// Writes all `size` bytes to `fd`, again after a short write; the errno of
// the write that failed (ENOSPC for one that took nothing), or 0.
int writeAll(int fd, const void* data, std::size_t size);

}  // namespace tpfasm::platform::posix
