// How the files of one pass are worked through: each file's work, then
// its commit, the commits always one after another in the order of the
// files. One thread does both in turn; more threads do the work side by
// side while the calling thread commits.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tpfasm {

class WorkerPool;

using FileStep = std::function<void(std::size_t index)>;

// How an executor makes its worker threads, and whom it tells when the
// system makes fewer than asked.
struct ThreadSetup {
    // Starts one thread running `body`, or throws std::system_error; none
    // given: std::thread.
    std::function<std::thread(std::function<void()> body)> start;
    // Told once, when the worker threads are made, if fewer could be made
    // than asked: how many were (0: the calling thread works alone), and
    // the system's words for why not more.
    std::function<void(unsigned made, unsigned asked, const std::string& why)> fewer;
};

class PassExecutor {
public:
    // 0 or 1 thread: work(i) then commit(i) for every i in order, on the
    // calling thread. More: work(i) runs on that many threads, commit(i) on
    // the calling thread in order of i, each after work(i) has finished.
    // An exception from work(i) comes out at commit time, from commit(i)
    // at once; either way no further work starts and the threads are
    // done with it before it leaves. The worker threads are started by the
    // first threaded run and serve every later run of this executor; they
    // end with the executor. Threads the system cannot make are done without:
    // the work goes on on those it made, or on the calling thread alone.
    explicit PassExecutor(unsigned threads = 1, ThreadSetup setup = {});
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

    // The threads asked for (once they are made, those made, at least 1).
    unsigned threads() const;

private:
    // The worker threads, started at the first call; none when the system
    // could make none.
    WorkerPool& pool() const;
    // Whether the work is done on worker threads: more than one asked, and
    // the system made at least one.
    bool threaded() const;

    unsigned threads_;
    ThreadSetup setup_;
    mutable std::unique_ptr<WorkerPool> pool_;
};

// The machine's hardware threads, at least 1.
unsigned hardwareThreads();

}  // namespace tpfasm
