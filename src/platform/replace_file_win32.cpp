/*
 * Writes the bytes to a newly created temporary beside the target, closes it, then moves it over
 * the target. The temporary's name is listed before the file is created and stays listed until the
 * attempt ends. A failed write or move deletes the temporary before the stage and error are
 * returned.
 */
#include "platform/replace_file_win32.h"

#include <cstdint>

#include "platform/d3dcompiler_win32.h"  // TPFASM_WINAPI
#include "platform/kernel32_win32.h"
#include "platform/temporary_files.h"

namespace {

// The kernel32 pieces used here, declared by hand.
constexpr std::uint32_t moveReplaceExisting = 1;
constexpr std::uint32_t errorFileExists = 80;
constexpr std::uint32_t errorDiskFull = 112, errorHandleDiskFull = 39;

}  // namespace

extern "C" {
__declspec(dllimport) int TPFASM_WINAPI WriteFile(void* file, const void* buffer, std::uint32_t size,
                                                  std::uint32_t* written, void* overlapped);
__declspec(dllimport) int TPFASM_WINAPI MoveFileExA(const char* from, const char* to, std::uint32_t flags);
}

namespace tpfasm::platform::win32 {

bool isDiskFull(std::uint32_t error) { return error == errorDiskFull || error == errorHandleDiskFull; }

std::uint32_t writeAllAndClose(void* file, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t failed = 0;
    while (size > 0 && !failed) {
        // WriteFile counts in 32 bits, so a larger size goes in parts of at most 1 GiB: 2.5 GiB
        // goes as 1, 1 and 0.5 when each part is taken in full.
        const std::uint32_t part = size > 0x40000000u ? 0x40000000u : std::uint32_t(size);
        std::uint32_t put = 0;
        if (!WriteFile(file, bytes, part, &put, nullptr)) failed = GetLastError();
        else if (put == 0) failed = errorDiskFull;
        bytes += put;
        size -= put;
    }
    // The handle is closed even after a failed write, and a close error counts only when no write
    // failed before it.
    if (!CloseHandle(file) && !failed) failed = GetLastError();
    return failed;
}

Replacement replaceWhole(const std::string& path, const void* data, std::size_t size) {
    for (unsigned attempt = 0;; ++attempt) {
        ListedTemporary temporary(temporaryNameBeside(path, attempt));
        // Shared for deletion, so that an interrupt may remove it while it is open.
        void* file = CreateFileA(temporary.path().c_str(), genericWrite, shareDelete, nullptr, createNew,
                                 attributeNormal, nullptr);
        temporary.made();
        if (file == invalidHandle) {
            const std::uint32_t error = GetLastError();
            // A name left by an earlier process of the same number.
            if (error == errorFileExists && attempt < 100) continue;
            // Attempts 0 to 99 go on to another name when theirs exists; the same error at attempt
            // 100, or a different one at any attempt, ends here.
            return {Replacement::creating, error};
        }
        if (const std::uint32_t error = writeAllAndClose(file, data, size)) {
            DeleteFileA(temporary.path().c_str());
            return {Replacement::writing, error};
        }
        // The file is already closed here, and the flag lets the move replace an existing target.
        if (!MoveFileExA(temporary.path().c_str(), path.c_str(), moveReplaceExisting)) {
            const std::uint32_t error = GetLastError();
            DeleteFileA(temporary.path().c_str());
            return {Replacement::placing, error};
        }
        return {};
    }
}

}  // namespace tpfasm::platform::win32
