// Files written beside their place under a temporary name and then put in
// place whole. While one is in the making its name is listed here, so that
// an interrupt (Ctrl-C, SIGTERM or SIGHUP; on Windows the console's break
// and close events) removes it before the process ends as the signal would
// have ended it. The list is the one state the process keeps for that: a
// signal handler cannot be handed a context.
#pragma once

#include <string>

namespace tpfasm::platform {

// Writes end well under signals: one past the file-size limit fails as a
// write instead of ending the process, and an interrupt first removes the
// temporary files in the making (a signal that was ignored stays ignored).
// Called by each program before it writes; calling it again changes
// nothing.
void guardWritesAgainstSignals();

// A temporary file's name, listed for an interrupt to remove while this
// object lives; the file itself is made, renamed or removed by its owner.
// The interrupt's handler runs on one thread while the others go on until
// the process ends, and a file the handler found missing may appear the
// next moment. So the file is made right after the name is listed, and
// made() is called once the call that makes it has returned: until then
// the handler waits (a little), and should an interrupt be ending the
// process by then the writer removes the file itself and waits for the
// end. An object whose name the handler took waits for the end as it
// goes, so that the name stays valid for the handler.
class ListedTemporary {
public:
    explicit ListedTemporary(std::string path);
    ~ListedTemporary();

    // Called once the call that makes the file has returned, whether it
    // made it or not.
    void made();

    ListedTemporary(const ListedTemporary&) = delete;
    ListedTemporary& operator=(const ListedTemporary&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    int slot_ = -1;
};

// A name for a temporary file beside `target`: the target's name, ".tmp-",
// the process and the thread (so that no two writers meet), and `attempt`
// when it is not 0.
std::string temporaryNameBeside(const std::string& target, unsigned attempt);

// For the interrupt handlers: marks the process as ending, removes every
// listed file and takes its name off the list. Safe in a signal handler.
void removeListedTemporaries() noexcept;

// The platform's part: removing a file by name (safe in a signal handler),
// and a thread waiting for the process to end.
void removeTemporaryFile(const char* path) noexcept;
[[noreturn]] void awaitInterruptedEnd() noexcept;

}  // namespace tpfasm::platform
