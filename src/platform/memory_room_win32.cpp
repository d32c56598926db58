#include "platform/memory_room.h"

#include <windows.h>

#include <algorithm>

namespace tpfasm::platform {

std::optional<std::uint64_t> memoryRoom() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
    // The physical memory, and the address space the process has left.
    return std::min<std::uint64_t>(status.ullTotalPhys, status.ullAvailVirtual);
}

}  // namespace tpfasm::platform
