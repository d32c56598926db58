#include "platform/temporary_files.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace tpfasm::platform {

namespace {

// One slot for every thread a run may have (the tool's -j goes up to 1024)
// and some to spare. A slot holds the name of a temporary in the making or
// nothing; the pointers are lock-free, so a signal handler may read them.
constexpr int slotCount = 1100;
std::atomic<const char*> listed[slotCount];
// What a slot holds once the handler has taken its name.
const char takenMark = 0;
const char* const taken = &takenMark;
// Set while the slot's file is being made, with the thread making it.
std::atomic<bool> making[slotCount];
std::atomic<std::thread::id> maker[slotCount];
// Set by the handler before it looks at the slots.
std::atomic<bool> ending{false};
// How long the handler waits at most for the files being made: the calls
// take microseconds, but a thread may have to wait for a processor.
constexpr auto makingWait = std::chrono::milliseconds(200);

static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<std::thread::id>::is_always_lock_free,
              "the handler reads the list");

}  // namespace

ListedTemporary::ListedTemporary(std::string path) : path_(std::move(path)) {
    // Threads start from different slots, so they seldom try the same.
    const std::size_t start = std::hash<std::thread::id>{}(std::this_thread::get_id()) % slotCount;
    for (int k = 0; k < slotCount; ++k) {
        const int at = int((start + std::size_t(k)) % slotCount);
        const char* empty = nullptr;
        if (!making[at].load() && listed[at].compare_exchange_strong(empty, path_.c_str())) {
            maker[at].store(std::this_thread::get_id());
            making[at].store(true);
            slot_ = at;
            // Seen unset here, `ending` is set later, and the handler then
            // waits for this file to be made; once it is set, no file is
            // begun that the process might end before removing.
            if (ending.load()) {
                making[at].store(false);
                awaitInterruptedEnd();
            }
            return;
        }
    }
    // More temporaries than slots: this one goes unlisted.
}

ListedTemporary::~ListedTemporary() {
    if (slot_ < 0) return;
    made();
    const char* own = path_.c_str();
    if (!listed[slot_].compare_exchange_strong(own, nullptr)) awaitInterruptedEnd();
}

void ListedTemporary::made() {
    if (slot_ < 0 || !making[slot_].load()) return;
    // Seen unset here, `ending` is set later, and the handler, which waits
    // for the mark cleared below, then finds the file there.
    if (ending.load()) {
        removeTemporaryFile(path_.c_str());
        making[slot_].store(false);
        awaitInterruptedEnd();
    }
    making[slot_].store(false);
}

void removeListedTemporaries() noexcept {
    ending.store(true);
    const auto deadline = std::chrono::steady_clock::now() + makingWait;
    // A file this thread was making when the signal came is done with, as
    // this thread does not go back to it.
    const std::thread::id self = std::this_thread::get_id();
    for (int at = 0; at < slotCount; ++at) {
        std::atomic<const char*>& slot = listed[at];
        while (making[at].load() && maker[at].load() != self && std::chrono::steady_clock::now() < deadline) {
        }
        const char* path = slot.load();
        if (path == nullptr || path == taken || !slot.compare_exchange_strong(path, taken)) continue;
        removeTemporaryFile(path);
    }
}

}  // namespace tpfasm::platform
