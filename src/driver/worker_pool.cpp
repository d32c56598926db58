/*
 * Hands one job at a time to a fixed set of threads, through state guarded by one mutex. start()
 * publishes the job under a new generation number and wakes the workers waiting in serve(). Each
 * runs it unlocked and counts itself off, and the last one wakes finish().
 */
#include "driver/worker_pool.h"

#include <system_error>

#include "platform/heap_tuning.h"

namespace tpfasm {

std::thread startSystemThread(std::function<void()> body) { return std::thread(std::move(body)); }

WorkerPool::WorkerPool(std::size_t size, const ThreadStart& start) {
    threads_.reserve(size);
    for (std::size_t t = 0; t < size; ++t) {
        try {
            threads_.push_back(start([this] { serve(); }));
        } catch (const std::system_error& error) {
            // The threads made so far do the work.
            shortfall_ = error.code().message();
            break;
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = true;
    }
    posted_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::start(const std::function<void()>& job) {
    {
        // A job is started only when every worker has finished the one
        // before, so each worker sees each generation once.
        std::lock_guard<std::mutex> guard(lock_);
        job_ = &job;
        // With no workers this is 0, so finish() returns at once and the job never runs.
        busy_ = threads_.size();
        ++generation_;
    }
    posted_.notify_all();
}

void WorkerPool::finish() {
    std::unique_lock<std::mutex> guard(lock_);
    idle_.wait(guard, [&] { return busy_ == 0; });
    job_ = nullptr;
}

void WorkerPool::serve() {
    platform::adviseLargePagesForThreadHeap();
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void()>* job = nullptr;
        {
            std::unique_lock<std::mutex> guard(lock_);
            // A worker not yet waiting when start() notifies misses no job: it finds generation_ 1
            // against its seen 0 and goes straight on.
            posted_.wait(guard, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            job = job_;
        }
        (*job)();
        bool last = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            // With three workers busy_ goes 3, 2, 1, 0, and only the one reaching 0 notifies.
            last = --busy_ == 0;
        }
        if (last) idle_.notify_one();
    }
}

}  // namespace tpfasm
