// A fixed set of worker threads that live as long as the pool: each job
// runs once on every worker, and the same threads take the next job, so
// that no pass pays for starting threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tpfasm {

// Starts a thread that runs `body`; throws std::system_error when the
// system cannot make one (a process limit, no address space for a stack).
using ThreadStart = std::function<std::thread(std::function<void()> body)>;

// std::thread itself.
std::thread startSystemThread(std::function<void()> body);

class WorkerPool {
public:
    // Starts `size` workers, or as many as `start` can make (none, maybe):
    // size() says how many, shortfall() why not all.
    WorkerPool(std::size_t size, const ThreadStart& start = startSystemThread);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t size() const { return threads_.size(); }
    // The system's words for the first thread that could not be started;
    // empty when every one was.
    const std::string& shortfall() const { return shortfall_; }

    // Starts job() on every worker and returns at once; the job must not
    // throw and must live until finish() has returned. Every start is
    // followed by a finish before the next start.
    void start(const std::function<void()>& job);
    // Waits until every worker has returned from the job started last.
    void finish();

private:
    void serve();

    std::mutex lock_;
    std::condition_variable posted_;
    std::condition_variable idle_;
    const std::function<void()>* job_ = nullptr;  // guarded by lock_
    std::uint64_t generation_ = 0;                // guarded by lock_
    std::size_t busy_ = 0;                        // guarded by lock_
    bool quit_ = false;                           // guarded by lock_
    std::vector<std::thread> threads_;
    std::string shortfall_;
};

}  // namespace tpfasm
