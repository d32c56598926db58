// Numbers that tell apart the objects a thread keeps state for: an object
// made later at the same address as one gone gets another number, so a
// thread's state for the old one is never taken for the new one's.
#pragma once

#include <atomic>
#include <cstdint>

namespace tpfasm {

// A number no earlier call in the process has returned; never 0.
inline std::uint64_t nextInstanceId() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace tpfasm
