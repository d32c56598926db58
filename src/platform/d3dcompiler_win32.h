// Windows only: the platform's shader compiler library, loaded at run time.
#pragma once

#ifdef _WIN32

#include <cstddef>
#include <cstdint>
#include <string>

namespace tpfasm::platform::win32 {

// Disassembles through D3DDisassemble of d3dcompiler_47.dll. Returns false
// when the library or the function cannot be had (the caller then uses our
// own disassembler); otherwise sets `status` to what the call returned and,
// on success, `text` to the blob's bytes (the blob is released before return).
bool disassembleWithLibrary(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                            std::int32_t& status, std::string& text);

}  // namespace tpfasm::platform::win32

#endif
