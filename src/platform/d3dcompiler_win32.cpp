#include "platform/d3dcompiler_win32.h"

#include <cstdlib>
#include <cstring>

// The two kernel32 entry points that load a library at run time. Declared
// here rather than taken from a system header: they are all we need.
extern "C" {
__declspec(dllimport) void* TPFASM_WINAPI LoadLibraryExA(const char* fileName, void* file,
                                                          unsigned long flags);
__declspec(dllimport) void* TPFASM_WINAPI GetProcAddress(void* module, const char* procName);
}

namespace tpfasm::platform::win32 {

namespace {

bool builtinForced() {
    const char* choice = std::getenv("TPFASM_DISASSEMBLER");
    return choice && std::strcmp(choice, "builtin") == 0;
}

// The folder of the .exe, System32 and folders added by the process: not
// the working directory, which is a game folder that anyone may have put a
// file named d3dcompiler_47.dll in.
constexpr unsigned long loadLibrarySearchDefaultDirs = 0x00001000;

DisassembleEntry loadLibraryDisassembler() {
    void* module = LoadLibraryExA("d3dcompiler_47.dll", nullptr, loadLibrarySearchDefaultDirs);
    if (!module) return nullptr;
    // GetProcAddress hands back a generic function address; the cast goes
    // through void* because the two function types are unrelated.
    void* entry = GetProcAddress(module, "D3DDisassemble");
    return reinterpret_cast<DisassembleEntry>(entry);
}

}  // namespace

DisassembleEntry libraryDisassembler() {
    if (builtinForced()) return nullptr;
    static const DisassembleEntry entry = loadLibraryDisassembler();
    return entry;
}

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
