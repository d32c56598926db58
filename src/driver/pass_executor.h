// How the files of one pass are worked through: each file's work, then
// its commit, the commits always one after another in the order of the
// files. One thread does both in turn; more threads do the work side by
// side while the calling thread commits.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace tpfasm {

class WorkerPool;

using FileStep = std::function<void(std::size_t index)>;

class PassExecutor {
public:
    // 0 or 1 thread: work(i) then commit(i) for every i in order, on the
    // calling thread. More: work(i) runs on that many threads, commit(i) on
    // the calling thread in order of i, each after work(i) has finished.
    // An exception from work(i) comes out at commit time, from commit(i)
    // at once; either way no further work starts and the threads are
    // done with it before it leaves. The worker threads are started by the
    // first threaded run and serve every later run of this executor (their
    // memos stay warm from pass to pass and folder to folder); they end
    // with the executor.
    explicit PassExecutor(unsigned threads = 1);
    ~PassExecutor();
    PassExecutor(const PassExecutor&) = delete;
    PassExecutor& operator=(const PassExecutor&) = delete;

    void run(std::size_t count, const FileStep& work, const FileStep& commit) const;

    // With more than one thread: job() on every worker thread while the
    // calling thread runs main(); once main() has returned or thrown,
    // ended() (which must not throw) tells the job to finish, and the call
    // returns when every worker has left it. job() must not throw either.
    // With one thread: main() alone.
    void alongside(const std::function<void()>& main, const std::function<void()>& job,
                   const std::function<void()>& ended) const;

    unsigned threads() const { return threads_; }

private:
    // The worker threads, started at the first call, with the run's shared
    // caches turned on.
    WorkerPool& pool() const;

    unsigned threads_;
    mutable std::unique_ptr<WorkerPool> pool_;
};

// The machine's hardware threads, at least 1.
unsigned hardwareThreads();

}  // namespace tpfasm
