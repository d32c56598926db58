// Files and folders as the platform gives them. Paths are narrow byte
// strings; on Linux a backslash in a path is a folder separator, so game
// lists written on Windows work unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"

namespace tpfasm::platform {

// The path as the operating system's calls want it.
std::string nativePath(const std::string& path);

// The working directory, or nullopt when it cannot be read.
std::optional<std::string> currentDirectory();

// Entry names (not full paths) that match a search string made of a folder
// and a wildcard pattern with '*' and '?', as the platform's directory
// enumeration reports them; empty when the enumeration cannot start.
std::vector<std::string> findFiles(const std::string& searchString);

// Opens a file through the path mapping; nullptr when it cannot be opened.
std::FILE* openFile(const std::string& path, const char* mode);

// The whole file, or nullopt when it cannot be opened.
std::optional<ByteBuffer> readFile(const std::string& path);

// Sizes no real input comes near: a compiled shader is at most a few
// megabytes, its listing a few dozen. A larger file is refused before any
// of it is read, so that a file given by mistake (or made to hurt) costs
// neither its size in memory nor the time to read it.
inline constexpr std::uint64_t containerSizeLimit = 256ull << 20;  // 256 MB
inline constexpr std::uint64_t textSizeLimit = 1ull << 30;         // 1 GB

enum class ReadStatus { ok, cannotOpen, tooLarge };

struct ReadResult {
    ReadStatus status = ReadStatus::cannotOpen;
    ByteBuffer bytes;        // the whole file, when ok
    std::uint64_t size = 0;  // the file's size, when ok or tooLarge
    std::string reason;      // the system's words for why not, when cannotOpen
};

// The whole file when it holds at most `limit` bytes; its size is looked
// at first, and a larger file is not read at all.
ReadResult readFileUpTo(const std::string& path, std::uint64_t limit);

// Empty when `path` names a folder whose entries can be read; otherwise the
// system's words for why not ("No such file or directory").
std::string folderProblem(const std::string& path);

// False when the folder `inner`, named below `outer`, is reached through a
// link that leads out of `outer`: its real place does not lie inside the
// real place of `outer`. True when either cannot be found (there is then
// nothing in it to read or write), and on Windows.
bool folderStaysInside(const std::string& outer, const std::string& inner);

enum class WriteResult { ok, cannotOpen, writeFailed };

// Puts a file of all `size` bytes at `path`, whole: the bytes are written
// beside it and take its name only when all of them are written, so the
// file there before (if any) stays as it was unless the call returns ok,
// and nothing of a failed write is left (see replace_file_posix.h). Not
// opened: the name cannot be written (a folder, a link or a pipe there, a
// file this process may not write, a folder it may not write in);
// writeFailed: a short write or a failed close. A device is written as
// it is.
WriteResult writeFile(const std::string& path, const void* data, std::size_t size);

}  // namespace tpfasm::platform
