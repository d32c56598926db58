// Running a piece of a tool in a child process of its own, in a folder of
// the test's, with limits or another user put on it first: a crash, an
// abort or a signal shows as such, and what the run keeps for the whole
// process (the encoding log, the interrupt handlers) starts afresh.
#pragma once

#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

namespace tpfasm::hostile {

struct ChildOutcome {
    bool exited = false;  // ended by exit, not by a signal
    int status = -1;      // its exit status
    int signal = 0;       // the signal that ended it
    std::string out, err;
};

// Runs `body` (which writes on the two streams it is given and returns the
// exit status) in a child whose working directory is `cwd`, after
// `prepare` (limits, another user). What the body writes on its streams,
// and on the process's own, is caught.
inline ChildOutcome runInChildProcess(const std::filesystem::path& cwd,
                                      const std::function<int(std::ostream& out, std::ostream& err)>& body,
                                      const std::function<void()>& prepare = {}) {
    char outName[] = "/tmp/tpfasm-child-out-XXXXXX";
    char errName[] = "/tmp/tpfasm-child-err-XXXXXX";
    const int outFd = mkstemp(outName), errFd = mkstemp(errName);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(120);
        if (prepare) prepare();
        std::ostringstream out, err;
        const int status = body(out, err);
        // A file-size limit `prepare` put on the body is not the catch's.
        rlimit size{};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = size.rlim_max;
        setrlimit(RLIMIT_FSIZE, &size);
        std::fflush(nullptr);
        const std::string o = out.str(), e = err.str();
        if (write(1, o.data(), o.size()) < 0 || write(2, e.data(), e.size()) < 0) _exit(121);
        _exit(status);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ChildOutcome r;
    r.exited = WIFEXITED(wstatus);
    if (r.exited) r.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
    const auto slurp = [](const char* name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(outName);
    r.err = slurp(errName);
    close(outFd);
    close(errFd);
    unlink(outName);
    unlink(errName);
    return r;
}

inline std::string describe(const ChildOutcome& r) {
    return "exited " + std::to_string(r.exited) + " status " + std::to_string(r.status) + " signal " +
           std::to_string(r.signal) + "\nout:\n" + r.out.substr(0, 3000) + "\nerr:\n" + r.err.substr(0, 3000);
}

}  // namespace tpfasm::hostile

#endif  // !defined(_WIN32)
