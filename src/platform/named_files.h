// Files named on a command line, read and written the way the user named
// them: exactly by that name (on Linux no case is ignored and a backslash
// is a character of the name), through links, from and to pipes and
// devices, with the system's reason when that fails. The batch tool's own files go through files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/types.h"

namespace tpfasm::platform {

struct NamedRead {
    std::optional<ByteBuffer> bytes;  // nullopt on failure
    std::string reason;               // the system's words for the failure
    bool tooLarge = false;            // the failure: more than the bytes asked for
};

// The whole file up to its end: a plain file, or a pipe or device read until
// it ends. A folder is a failure, and so is a file of more than `maxBytes`:
// a plain file's size is looked at before anything is read, a stream is
// read no further than that.
NamedRead readNamedFile(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);

struct NamedWrite {
    bool ok = false;
    std::string reason;  // the system's words for the failure
};

// Writes all `size` bytes to `path`. A plain file (or a name that does not
// exist yet) is written beside it under a temporary name and put in its
// place only when whole, so a failure keeps the previous file and leaves
// nothing new behind; a link keeps pointing where it pointed. A pipe or a
// device is written directly, and nothing is removed when that fails.
NamedWrite writeNamedFile(const std::string& path, const void* data, std::size_t size);

// Which file a name leads to: its device (volume) and file number, the
// same for every name of one file however it is spelled and whatever links
// lie between.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the existing file or folder `path` names (as named: no
// case-insensitive match); nullopt when there is none.
std::optional<FileIdentity> namedFileIdentity(const std::string& path);

// True when both names lead to one existing file. False when either does
// not exist.
inline bool sameNamedFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = namedFileIdentity(a);
    return first && first == namedFileIdentity(b);
}

// The standard input and output as bytes: no line-end translation where
// the platform would do one.
void useBinaryStandardStreams();

// True when the standard input is a terminal (a person typing, no file or
// pipe), where a compiled shader cannot come from.
bool standardInputIsTerminal();

// The system's words for an error code (errno here, GetLastError on Windows).
std::string systemMessage(int code);

}  // namespace tpfasm::platform
