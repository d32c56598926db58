// Limits a test puts on the child process it runs a tool in: the size a
// file may grow to, and the memory the process may map.
#pragma once

#if !defined(_WIN32)

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>

namespace tpfasm::hostile {

// The sanitizers map terabytes of shadow memory: an address-space limit
// cannot be put on a process built with them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSpaceCanBeLimited = false;
#else
inline constexpr bool addressSpaceCanBeLimited = true;
#endif
#else
inline constexpr bool addressSpaceCanBeLimited = true;
#endif

// Files may grow to `bytes`; a write beyond raises SIGXFSZ, whose default
// ends the process, unless the program under test ignores it.
// Only the soft limit is set, so that the test's child can lift it again
// to write down what it saw.
inline void limitFileSize(std::uint64_t bytes) {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

inline void liftFileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The process's mapped memory now, from /proc/self/status (0 if unknown).
inline std::uint64_t mappedBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// The process may map `bytes` in all (as `ulimit -v` does).
inline void limitAddressSpace(std::uint64_t bytes) {
    rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    setrlimit(RLIMIT_AS, &limit);
}

}  // namespace tpfasm::hostile

#endif  // !defined(_WIN32)
