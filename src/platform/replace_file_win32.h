// Putting a file in place whole on Windows: the bytes go to a new file
// beside the target, which takes the target's place only once all of them
// are written and the file is closed (MoveFileEx), so the target holds
// either what it held before or all of the new bytes, never a part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tpfasm::platform::win32 {

struct Replacement {
    enum Stage { done, creating, writing, placing };
    Stage failedAt = done;   // done: the new file is in place
    std::uint32_t error = 0;  // GetLastError() of the failure
};

// Writes `size` bytes at `path` through a file named by
// temporaryNameBeside, listed for an interrupt to remove while it exists;
// a failure removes it.
Replacement replaceWhole(const std::string& path, const void* data, std::size_t size);

// Writes everything to the open `file` and closes it; the error of the
// first failure, or 0.
std::uint32_t writeAllAndClose(void* file, const void* data, std::size_t size);

// The error codes of a full disk.
bool isDiskFull(std::uint32_t error);

}  // namespace tpfasm::platform::win32
