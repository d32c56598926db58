/*
 * Keeps the smallest of the memory bounds that the system reports. memoryRoom starts without a
 * bound and puts each figure it can get through one lambda, which takes the first as it is and
 * later only lowers it. A source that cannot be read adds nothing, so the result is empty only
 * when none of them answered.
 */
#include "platform/memory_room.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace tpfasm::platform {

namespace {

// What the process maps now, from /proc (0 where there is none).
std::uint64_t mappedNow() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages)) return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? pages * std::uint64_t(pageSize) : 0;
}

// The limit of the control group the process runs in ("max": none).
std::optional<std::uint64_t> groupLimit() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line, path;
    while (std::getline(groups, line))
        if (line.rfind("0::", 0) == 0) path = line.substr(3);
    if (path.empty()) return std::nullopt;
    // The root group's "/" is dropped to avoid a double slash; "/a" gives
    // /sys/fs/cgroup/a/memory.max.
    std::ifstream max("/sys/fs/cgroup" + (path == "/" ? std::string() : path) + "/memory.max");
    std::uint64_t bytes = 0;
    // The word "max" is no number, so the extraction fails and no limit is reported.
    if (!(max >> bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::uint64_t> memoryRoom() {
    std::optional<std::uint64_t> room;
    const auto atMost = [&](std::uint64_t bytes) { room = room ? std::min(*room, bytes) : bytes; };
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) atMost(std::uint64_t(pages) * std::uint64_t(pageSize));
    const std::uint64_t mapped = mappedNow();
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) continue;
        const std::uint64_t bytes = std::uint64_t(limit.rlim_cur);
        // The numbers are unsigned: a process already past its limit must get 0, not a huge
        // wrapped difference.
        atMost(bytes > mapped ? bytes - mapped : 0);
    }
    if (const auto group = groupLimit()) atMost(*group);
    return room;
}

}  // namespace tpfasm::platform
