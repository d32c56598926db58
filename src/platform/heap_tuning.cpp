#include "platform/heap_tuning.h"

// Any header of the C library says which library it is.
#include <cstdint>
#include <cstdlib>

// The settings are the C library's own allocator's: a sanitizer that
// brings an allocator of its own is left as it is.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TPFASM_GLIBC_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace tpfasm::platform {

void tuneHeapForBatchRuns() {
#if defined(TPFASM_GLIBC_HEAP)
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

void adviseLargePagesForThreadHeap() {
#if defined(TPFASM_GLIBC_HEAP) && defined(MADV_HUGEPAGE)
    // The size of a thread's heap in the C library: twice the largest
    // threshold for its own mappings of large blocks.
    constexpr std::uintptr_t heapSize = std::uintptr_t(2) * 4 * 1024 * 1024 * sizeof(long);
    void* block = std::malloc(1);
    if (!block) return;
    const std::uintptr_t heap = reinterpret_cast<std::uintptr_t>(block) & ~(heapSize - 1);
    std::free(block);
    madvise(reinterpret_cast<void*>(heap), heapSize, MADV_HUGEPAGE);
#endif
}

}  // namespace tpfasm::platform
