// Command-line files on Windows, through the kernel32 calls so that every
// failure has the system's own message.
#include "platform/named_files.h"

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>

#include "platform/d3dcompiler_win32.h"  // TPFASM_WINAPI
#include "platform/kernel32_win32.h"
#include "platform/replace_file_win32.h"

namespace {

// The kernel32 pieces used here, declared by hand.
constexpr std::uint32_t fileTypeDisk = 1;
constexpr std::uint32_t errorBrokenPipe = 109;
constexpr std::uint32_t errorDirectory = 267;
constexpr std::uint32_t errorHandleEof = 38;
// No arguments are passed for a message's placeholders such as %1, so the system must be told to
// leave them as they stand.
constexpr std::uint32_t formatFromSystem = 0x1000, formatIgnoreInserts = 0x200;

}  // namespace

extern "C" {
__declspec(dllimport) int TPFASM_WINAPI ReadFile(void* file, void* buffer, std::uint32_t size,
                                                 std::uint32_t* read, void* overlapped);
__declspec(dllimport) std::uint32_t TPFASM_WINAPI GetFileType(void* file);
__declspec(dllimport) int TPFASM_WINAPI GetFileInformationByHandle(void* file, void* information);
__declspec(dllimport) std::uint32_t TPFASM_WINAPI FormatMessageA(std::uint32_t flags, const void* source,
                                                                 std::uint32_t id, std::uint32_t language,
                                                                 char* buffer, std::uint32_t size, void* args);
}

namespace tpfasm::platform {

namespace {

NamedRead readFailure(std::uint32_t code) { return {std::nullopt, systemMessage(int(code))}; }
NamedWrite writeFailure(std::uint32_t code) { return {false, systemMessage(int(code))}; }

}  // namespace

// System messages end in a full stop and a line break, which are cut so that the text fits inside
// a longer line: "Access is denied.\r\n" becomes "Access is denied". A code without a message, or
// one too long for the buffer, leaves length 0 and yields "error" with the number, unsigned again
// after its trip through int.
std::string systemMessage(int code) {
    char buffer[512];
    std::uint32_t length = FormatMessageA(formatFromSystem | formatIgnoreInserts, nullptr, std::uint32_t(code), 0,
                                          buffer, sizeof buffer, nullptr);
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' || buffer[length - 1] == ' ' ||
                          buffer[length - 1] == '.'))
        --length;
    if (length == 0) return "error " + std::to_string(std::uint32_t(code));
    return std::string(buffer, length);
}

namespace {

// The identity of an open file as GetFileInformationByHandle fills its
// record: attributes, three times of two words, then the volume's serial
// number, the size, the link count and the file index (high word first).
struct FileRecord {
    // The system fills this through a bare pointer, so order and widths must stay: thirteen 32-bit
    // words, 52 bytes without padding. A 64-bit member for a time would be aligned to 8 and shift
    // everything after it.
    std::uint32_t attributes;
    std::uint32_t times[6];
    std::uint32_t volumeSerial;
    std::uint32_t sizeHigh, sizeLow;
    std::uint32_t links;
    std::uint32_t indexHigh, indexLow;
};

constexpr std::uint32_t backupSemantics = 0x02000000;  // opens a folder too

// Access 0 asks for the file's metadata alone, and sharing everything keeps the call from clashing
// with others that have the file open. `record` is meaningful only when this returns true.
bool fileRecord(const std::string& path, FileRecord& record) {
    void* file = CreateFileA(path.c_str(), 0, shareRead | shareWrite | shareDelete, nullptr, openExisting,
                             backupSemantics, nullptr);
    if (file == invalidHandle) return false;
    const bool ok = GetFileInformationByHandle(file, &record) != 0;
    CloseHandle(file);
    return ok;
}

}  // namespace

std::optional<FileIdentity> namedFileIdentity(const std::string& path) {
    FileRecord record{};
    if (!fileRecord(path, record)) return std::nullopt;
    // The high word is widened before the shift, or its bits would be lost: high 1 and low 2 give
    // 0x100000002.
    return FileIdentity{record.volumeSerial, std::uint64_t(record.indexHigh) << 32 | record.indexLow};
}

void useBinaryStandardStreams() {
    // In text mode the C runtime would turn each "\n" written into "\r\n", drop the "\r" of such
    // pairs on reading and take a Ctrl-Z byte as the end of input.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

bool standardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

NamedRead readNamedFile(const std::string& path, std::uint64_t maxBytes) {
    const std::uint32_t attributes = GetFileAttributesA(path.c_str());
    // A folder is caught here because opening one without backupSemantics fails with a misleading
    // "access denied". invalidAttributes has every bit set, the folder bit too, so it is ruled out
    // first; a missing file then gets its reason from CreateFileA.
    if (attributes != invalidAttributes && (attributes & attributeDirectory)) return readFailure(errorDirectory);
    void* file = CreateFileA(path.c_str(), genericRead, shareRead | shareWrite, nullptr, openExisting,
                             attributeNormal, nullptr);
    if (file == invalidHandle) return readFailure(GetLastError());
    ByteBuffer bytes;
    std::uint8_t block[65536];
    for (;;) {
        // Tested before each read, so exactly maxBytes bytes pass and one more fails, and the
        // buffer never holds more than one block beyond the limit.
        if (bytes.size() > maxBytes) {
            CloseHandle(file);
            return {std::nullopt, "", true};
        }
        std::uint32_t got = 0;
        if (!ReadFile(file, block, sizeof block, &got, nullptr)) {
            // Taken before CloseHandle, which may replace the thread's last error.
            const std::uint32_t code = GetLastError();
            if (code == errorBrokenPipe || code == errorHandleEof) break;  // the writer has finished
            CloseHandle(file);
            return readFailure(code);
        }
        // A successful read of no bytes is how a plain file reports its end.
        if (got == 0) break;
        bytes.insert(bytes.end(), block, block + got);
    }
    CloseHandle(file);
    return {std::move(bytes), ""};
}

NamedWrite writeNamedFile(const std::string& path, const void* data, std::size_t size) {
    const std::uint32_t attributes = GetFileAttributesA(path.c_str());
    if (attributes != invalidAttributes && (attributes & attributeDirectory)) return writeFailure(errorDirectory);
    // A device or a pipe (NUL, CON, \\.\pipe\...) is written as it is.
    if (void* existing = CreateFileA(path.c_str(), genericWrite, shareRead | shareWrite, nullptr, openExisting,
                                     attributeNormal, nullptr);
        existing != invalidHandle) {
        // The open above neither creates nor empties anything, so it serves as a probe of what the
        // name leads to.
        if (GetFileType(existing) != fileTypeDisk) {
            // This call also closes the handle, so it must not be closed again here; 0 means
            // success.
            const std::uint32_t failed = win32::writeAllAndClose(existing, data, size);
            return failed ? writeFailure(failed) : NamedWrite{true, ""};
        }
        // The handle does not share deletion, so while it stayed open Windows would refuse to
        // rename or delete the file.
        CloseHandle(existing);
    }
    // Names that could not be opened for writing arrive here too, among them files that do not
    // exist yet; the reason reported is then that of the replacement, not of the probe.
    const win32::Replacement replaced = win32::replaceWhole(path, data, size);
    if (replaced.failedAt != win32::Replacement::done) return writeFailure(replaced.error);
    return {true, ""};
}

}  // namespace tpfasm::platform
