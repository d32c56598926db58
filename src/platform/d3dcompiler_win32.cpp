#include "platform/d3dcompiler_win32.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/wine_module.h"

// The two kernel32 entry points that load a library at run time. Declared
// here rather than taken from a system header: they are all we need.
extern "C" {
__declspec(dllimport) void* TPFASM_WINAPI LoadLibraryExA(const char* fileName, void* file,
                                                          unsigned long flags);
__declspec(dllimport) void* TPFASM_WINAPI GetProcAddress(void* module, const char* procName);
}

namespace tpfasm::platform::win32 {

namespace {

enum class Choice { usual, builtin, platform };

Choice chosen() {
    const char* choice = std::getenv("TPFASM_DISASSEMBLER");
    if (!choice) return Choice::usual;
    if (std::strcmp(choice, "builtin") == 0) return Choice::builtin;
    if (std::strcmp(choice, "platform") == 0) return Choice::platform;
    return Choice::usual;
}

struct Library {
    DisassembleEntry entry = nullptr;
    bool wines = false;  // wine's own build of the library
};

std::atomic<bool> wineSetAside{false};

// The folder of the .exe, System32 and folders added by the process: not
// the working directory, which is a game folder that anyone may have put a
// file named d3dcompiler_47.dll in.
constexpr unsigned long loadLibrarySearchDefaultDirs = 0x00001000;

// The size of a module's headers that is always mapped: its first page.
constexpr std::size_t headerPage = 4096;

Library loadLibrary() {
    Library library;
    void* module = LoadLibraryExA("d3dcompiler_47.dll", nullptr, loadLibrarySearchDefaultDirs);
    if (!module) return library;
    // A module's handle is the address its image is mapped at.
    library.wines = isWineBuiltinImage(static_cast<const std::uint8_t*>(module), headerPage);
    // GetProcAddress hands back a generic function address; the cast goes
    // through void* because the two function types are unrelated.
    void* entry = GetProcAddress(module, "D3DDisassemble");
    library.entry = reinterpret_cast<DisassembleEntry>(entry);
    return library;
}

}  // namespace

DisassembleEntry libraryDisassembler() {
    const Choice choice = chosen();
    if (choice == Choice::builtin) return nullptr;
    static const Library library = loadLibrary();
    if (library.entry && library.wines && choice != Choice::platform) {
        wineSetAside.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    return library.entry;
}

bool wineLibrarySetAside() { return wineSetAside.load(std::memory_order_relaxed); }

void disassembleThrough(DisassembleEntry entry, const std::uint8_t* data, std::size_t size,
                        std::uint32_t flags, std::int32_t& status, std::string& text) {
    Blob* blob = nullptr;
    status = entry(data, size, flags, nullptr, &blob);
    if (status >= 0 && blob) {
        const auto* bytes = static_cast<const char*>(blob->methods->getBufferPointer(blob));
        const std::size_t length = blob->methods->getBufferSize(blob);
        if (bytes) text.assign(bytes, length);
        else text.clear();
    } else if (status >= 0) {
        text.clear();
    }
    // A failing call should not hand out a blob, but if it does (some
    // versions return an error blob) it is still ours to release.
    if (blob) blob->methods->release(blob);
}

bool disassembleWithLibrary(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                            std::int32_t& status, std::string& text) {
    const DisassembleEntry entry = libraryDisassembler();
    if (!entry) return false;
    disassembleThrough(entry, data, size, flags, status, text);
    return true;
}

}  // namespace tpfasm::platform::win32
