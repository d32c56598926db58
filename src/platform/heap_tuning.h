// How the C library's allocator grows its heaps and gives memory back,
// set once at a program's start.
#pragma once

namespace tpfasm::platform {

// Threads that work side by side each allocate from a heap of their own.
// By default the library grows such a heap in small steps and hands its
// top back to the system as soon as a little of it is free, then grows it
// again for the next file; every step changes the process's mappings, and
// while it does no other thread can take a page fault. A run frees and
// makes the same few buffers for every file, so a heap grows in steps of
// megabytes and keeps what it has, and buffers of up to a few megabytes
// come from the heap rather than from mappings of their own. Where the
// library has no such settings, or a sanitizer's allocator serves, this
// does nothing (as the call below).
void tuneHeapForBatchRuns();

// Called by a worker thread as it starts: asks the system to back the heap
// that the thread's allocations come from with large pages. A run's
// threads touch tens of megabytes of fresh heap between them; with small
// pages every one of those pages costs a fault that holds up the other
// threads' faults, and again a page to give back when the process ends.
// (The C library keeps a thread's heap in one mapping aligned to its
// largest size, which a block allocated on the thread lies in.) Where the
// system or the library has no such thing this does nothing.
void adviseLargePagesForThreadHeap();

}  // namespace tpfasm::platform
