// How much memory this process may take, as far as the system tells: what
// a tool weighs a large input against before it starts on it.
#pragma once

#include <cstdint>
#include <optional>

namespace tpfasm::platform {

// The bytes the process may still allocate: the smallest of the machine's
// physical memory, the limits set on the process's address space and data
// (less what it maps already) and, on Linux, its control group's memory
// limit. nullopt when the system tells none of them.
std::optional<std::uint64_t> memoryRoom();

}  // namespace tpfasm::platform
