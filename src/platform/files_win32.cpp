// Files and folders on Windows: the narrow (ANSI code page) calls, with
// paths passed exactly as they come, so the platform does the matching and
// the ordering of directory entries and the reading of drive letters,
// forward slashes and doubled backslashes.
#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/d3dcompiler_win32.h"  // TPFASM_WINAPI
#include "platform/kernel32_win32.h"
#include "platform/named_files.h"       // systemMessage
#include "platform/replace_file_win32.h"
#include "platform/temporary_files.h"

namespace {

// The kernel32 pieces used here, declared by hand: the directory
// enumeration and the working directory.
constexpr std::size_t maxPath = 260;

struct FileTime {
    std::uint32_t low;
    std::uint32_t high;
};

struct FindDataA {
    std::uint32_t attributes;
    FileTime creationTime;
    FileTime lastAccessTime;
    FileTime lastWriteTime;
    std::uint32_t sizeHigh;
    std::uint32_t sizeLow;
    std::uint32_t reserved0;
    std::uint32_t reserved1;
    char fileName[maxPath];
    char alternateFileName[14];
};
static_assert(sizeof(FindDataA) == 320, "layout of the enumeration record");

}  // namespace

extern "C" {
__declspec(dllimport) void* TPFASM_WINAPI FindFirstFileA(const char* fileName, FindDataA* data);
__declspec(dllimport) int TPFASM_WINAPI FindNextFileA(void* find, FindDataA* data);
__declspec(dllimport) int TPFASM_WINAPI FindClose(void* find);
__declspec(dllimport) std::uint32_t TPFASM_WINAPI GetCurrentDirectoryA(std::uint32_t size,
                                                                        char* buffer);
__declspec(dllimport) int TPFASM_WINAPI SetConsoleCtrlHandler(int(TPFASM_WINAPI* handler)(std::uint32_t), int add);
__declspec(dllimport) std::uint32_t TPFASM_WINAPI GetCurrentProcessId();
__declspec(dllimport) std::uint32_t TPFASM_WINAPI GetCurrentThreadId();
__declspec(dllimport) void TPFASM_WINAPI Sleep(std::uint32_t milliseconds);
}

namespace tpfasm::platform {

namespace {

// The name the enumeration reports, bounded by its field even if the
// terminating zero were missing.
std::string entryName(const FindDataA& data) {
    std::size_t length = 0;
    while (length < maxPath && data.fileName[length] != '\0') ++length;
    return std::string(data.fileName, length);
}

}  // namespace

std::string nativePath(const std::string& path) {
    return path;
}

std::optional<std::string> currentDirectory() {
    // The batch driver keeps the working directory in a 260-byte buffer:
    // a longer path (the call then asks for more room) counts as unreadable.
    char buffer[maxPath];
    const std::uint32_t length = GetCurrentDirectoryA(maxPath, buffer);
    if (length == 0 || length >= maxPath) return std::nullopt;
    return std::string(buffer, length);
}

std::vector<std::string> findFiles(const std::string& searchString) {
    std::vector<std::string> names;
    FindDataA data{};
    void* find = FindFirstFileA(searchString.c_str(), &data);
    if (find == invalidHandle) return names;
    do {
        names.push_back(entryName(data));
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    return std::fopen(nativePath(path).c_str(), mode);
}

ReadResult readFileUpTo(const std::string& path, std::uint64_t limit) {
    ReadResult result;
    std::FILE* file = openFile(path, "rb");
    if (!file) {
        result.reason = std::strerror(errno);
        return result;
    }
    // 64-bit positions: a file of 2 GiB or more is sized like any other.
    std::int64_t size = 0;
    if (_fseeki64(file, 0, SEEK_END) == 0) size = _ftelli64(file);
    result.size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    if (result.size > limit || result.size > result.bytes.max_size()) {
        std::fclose(file);
        result.status = ReadStatus::tooLarge;
        return result;
    }
    if (result.size > 0 && _fseeki64(file, 0, SEEK_SET) == 0) {
        // Bytes a short read does not deliver stay zero; the size stays.
        result.bytes.resize(static_cast<std::size_t>(result.size));
        const std::size_t got = std::fread(result.bytes.data(), 1, result.bytes.size(), file);
        (void)got;
    }
    std::fclose(file);
    result.status = ReadStatus::ok;
    return result;
}

std::optional<ByteBuffer> readFile(const std::string& path) {
    ReadResult result = readFileUpTo(path, UINT64_MAX);
    if (result.status != ReadStatus::ok) return std::nullopt;
    return std::move(result.bytes);
}

std::string folderProblem(const std::string& path) {
    // The system's calls would read such a name only up to the zero byte.
    if (path.find('\0') != std::string::npos) return "its name holds a zero byte";
    const std::uint32_t attributes = GetFileAttributesA(path.c_str());
    if (attributes == invalidAttributes) return systemMessage(int(GetLastError()));
    if (!(attributes & attributeDirectory)) return "not a folder";
    return "";
}

bool folderStaysInside(const std::string&, const std::string&) { return true; }

namespace {

// The console's break and close events remove the temporaries in the
// making; the next handler (the system's) then ends the process.
int TPFASM_WINAPI removeTemporariesOnBreak(std::uint32_t) {
    removeListedTemporaries();
    return 0;
}

}  // namespace

void removeTemporaryFile(const char* path) noexcept { DeleteFileA(path); }

void awaitInterruptedEnd() noexcept {
    for (;;) Sleep(0xFFFFFFFFu);
}

void guardWritesAgainstSignals() { SetConsoleCtrlHandler(removeTemporariesOnBreak, 1); }

std::string temporaryNameBeside(const std::string& target, unsigned attempt) {
    std::string name = target + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(GetCurrentThreadId());
    if (attempt != 0) name += "-" + std::to_string(attempt);
    return name;
}

WriteResult writeFile(const std::string& path, const void* data, std::size_t size) {
    // A folder or a read-only file there cannot be written over.
    const std::uint32_t attributes = GetFileAttributesA(path.c_str());
    if (attributes != invalidAttributes && (attributes & (attributeDirectory | attributeReadOnly)))
        return WriteResult::cannotOpen;
    const win32::Replacement replaced = win32::replaceWhole(path, data, size);
    switch (replaced.failedAt) {
        case win32::Replacement::done: return WriteResult::ok;
        case win32::Replacement::creating: return WriteResult::cannotOpen;
        case win32::Replacement::writing: return WriteResult::writeFailed;
        case win32::Replacement::placing:
            return win32::isDiskFull(replaced.error) ? WriteResult::writeFailed : WriteResult::cannotOpen;
    }
    return WriteResult::writeFailed;
}

}  // namespace tpfasm::platform
