// Windows only: the platform's shader compiler library, loaded at run time.
//
// d3dcompiler_47.dll is never linked at build time: a machine without it
// still runs the tools, which then fall back to our own disassembler. The
// environment variable TPFASM_DISASSEMBLER=builtin forces that fallback even
// when the library is there (the library's text differs between versions).
// Wine ships a library of its own whose text is another dialect, not the
// platform's: when the library found is wine's, our own disassembler takes
// its place too, unless TPFASM_DISASSEMBLER=platform asks for the library.
#pragma once

#ifdef _WIN32

#include <cstddef>
#include <cstdint>
#include <string>

namespace tpfasm::platform::win32 {

#if defined(__i386__) || defined(_M_IX86)
#define TPFASM_WINAPI __stdcall
#else
#define TPFASM_WINAPI
#endif

// The text blob the library returns: a COM object, that is a pointer to a
// table of functions whose first argument is the object. The table starts
// with the three methods every COM object has; GetBufferPointer and
// GetBufferSize follow. We call GetBufferPointer, GetBufferSize and Release.
struct Blob;
struct BlobMethods {
    std::int32_t(TPFASM_WINAPI* queryInterface)(Blob* self, const void* iid, void** object);
    std::uint32_t(TPFASM_WINAPI* addRef)(Blob* self);
    std::uint32_t(TPFASM_WINAPI* release)(Blob* self);
    void*(TPFASM_WINAPI* getBufferPointer)(Blob* self);
    std::size_t(TPFASM_WINAPI* getBufferSize)(Blob* self);
};
struct Blob {
    const BlobMethods* methods;
};

// D3DDisassemble: container bytes, their length, flags, an optional comment
// line (we pass none) and the address that receives the text blob; the
// result is the call's status (negative on failure).
using DisassembleEntry = std::int32_t(TPFASM_WINAPI*)(const void* data, std::size_t size,
                                                      std::uint32_t flags, const char* comments,
                                                      Blob** text);

// The library's D3DDisassemble, or nullptr when d3dcompiler_47.dll or the
// function cannot be had, when TPFASM_DISASSEMBLER=builtin is set, or when
// the library is wine's and TPFASM_DISASSEMBLER=platform is not set. The
// library is loaded once and stays loaded for the life of the process.
DisassembleEntry libraryDisassembler();

// True once libraryDisassembler has set wine's library aside.
bool wineLibrarySetAside();

// Calls `entry` once with no comment text. `status` receives what it
// returned; on success `text` receives the blob's bytes, on failure it is
// left as it was. Any blob that came back is released before return.
void disassembleThrough(DisassembleEntry entry, const std::uint8_t* data, std::size_t size,
                        std::uint32_t flags, std::int32_t& status, std::string& text);

// Disassembles through D3DDisassemble of d3dcompiler_47.dll. Returns false
// when the library or the function cannot be had (the caller then uses our
// own disassembler); otherwise sets `status` to what the call returned and,
// on success, `text` to the blob's bytes (the blob is released before return).
bool disassembleWithLibrary(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                            std::int32_t& status, std::string& text);

}  // namespace tpfasm::platform::win32

#endif
