// The end of a program once its work is done.
#pragma once

namespace tpfasm::platform {

// Flushes the standard streams and ends the process with `status` without
// running destructors. A run keeps its caches and memos in many megabytes
// over many thousands of allocations, most made on other threads; giving
// them back one by one only delays the end, while the system takes the
// whole address space back at once. Every file the programs write is
// closed (the float debug file is flushed after each record) by the time
// their work returns, and nothing is written by a destructor.
[[noreturn]] void endProcess(int status);

}  // namespace tpfasm::platform
