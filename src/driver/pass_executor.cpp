/*
 * Works through a pass's files on a pool of worker threads, or on the calling thread alone when
 * there is no pool to use. Workers take indices from a shared counter on the Board and mark each
 * one finished there, while the calling thread waits for each index in turn and commits it. The
 * Board lives on the caller's stack, so the pool has to be finished with it before run leaves.
 */
#include "driver/pass_executor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "driver/worker_pool.h"

namespace tpfasm {

namespace {

constexpr std::size_t commitRun = 16;

// The shared state of one threaded pass.
struct Board {
    explicit Board(std::size_t count) : done(count, false), errors(count) {}
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    std::mutex lock;
    std::condition_variable finished;
    std::vector<bool> done;  // guarded by lock
    std::vector<std::exception_ptr> errors;
    // The file the committing thread waits for (guarded by lock): only its
    // end wakes it, not every file's.
    std::size_t awaited = 0;
};

void workLoop(Board& board, std::size_t count, const FileStep& work) {
    // Relaxed order is enough: the flag carries no data, and a worker that sees it late only does
    // one more file's work.
    while (!board.stopped.load(std::memory_order_relaxed)) {
        const std::size_t i = board.next.fetch_add(1);
        if (i >= count) return;
        std::exception_ptr error;
        try {
            work(i);
        } catch (...) {
            // Held for run to rethrow when this file's turn to commit comes.
            error = std::current_exception();
        }
        bool wake = false;
        {
            std::lock_guard<std::mutex> guard(board.lock);
            board.errors[i] = error;
            board.done[i] = true;
            wake = i == board.awaited;
        }
        // Notified after the lock is released, so the woken thread need not wait for it again.
        if (wake) board.finished.notify_one();
    }
}

}  // namespace

PassExecutor::PassExecutor(unsigned threads, ThreadSetup setup) : threads_(threads), setup_(std::move(setup)) {}

PassExecutor::~PassExecutor() = default;

WorkerPool& PassExecutor::pool() const {
    if (!pool_) {
        pool_ = std::make_unique<WorkerPool>(threads_, setup_.start ? setup_.start : startSystemThread);
        if (pool_->size() < threads_ && setup_.fewer) setup_.fewer(unsigned(pool_->size()), threads_, pool_->shortfall());
    }
    return *pool_;
}

// The count is tested first, so an executor asked for 0 or 1 thread never makes a pool.
bool PassExecutor::threaded() const { return threads_ > 1 && pool().size() > 0; }

unsigned PassExecutor::threads() const {
    if (!pool_) return threads_;
    return pool_->size() > 1 ? unsigned(pool_->size()) : 1u;
}

void PassExecutor::run(std::size_t count, const FileStep& work, const FileStep& commit) const {
    if (count <= 1 || !threaded()) {
        for (std::size_t i = 0; i < count; ++i) {
            work(i);
            commit(i);
        }
        return;
    }
    Board board(count);
    const std::function<void()> job = [&] { workLoop(board, count, work); };
    pool().start(job);
    std::exception_ptr failure;
    for (std::size_t i = 0; i < count && !failure; ++i) {
        std::exception_ptr error;
        {
            // Files finish about in their order, so the committing thread
            // waits for one a few files on and then finds those before it
            // done as well: it is woken once for a run of files, not for
            // every file.
            std::unique_lock<std::mutex> guard(board.lock);
            // With 100 files, i = 0 looks ahead to file 15; with 5 files, to the last one, 4.
            const std::size_t ahead = std::min(i + commitRun - 1, count - 1);
            while (!board.done[i]) {
                // If the file ahead finishes before file i, the loop comes round and waits for i
                // itself. Setting awaited under the lock means no worker can finish that file
                // unnoticed.
                board.awaited = board.done[ahead] ? i : ahead;
                board.finished.wait(guard, [&] { return bool(board.done[board.awaited]); });
            }
            error = board.errors[i];
        }
        try {
            if (error) std::rethrow_exception(error);
            commit(i);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // After a failure this keeps the workers from going through the remaining files. The rethrow
    // waits for finish(), because the job refers to this call's board and work.
    board.stopped = true;
    pool_->finish();
    if (failure) std::rethrow_exception(failure);
}

void PassExecutor::alongside(const std::function<void()>& main, const std::function<void()>& job,
                             const std::function<void()>& ended) const {
    if (!threaded()) {
        main();
        return;
    }
    pool().start(job);
    std::exception_ptr failure;
    try {
        main();
    } catch (...) {
        failure = std::current_exception();
    }
    // Needed after a throw from main as well: without it the job would not know to end, and
    // finish() waits for it.
    ended();
    pool_->finish();
    if (failure) std::rethrow_exception(failure);
}

unsigned hardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    // The standard library returns 0 when it cannot tell the number.
    return n == 0 ? 1 : n;
}

}  // namespace tpfasm
