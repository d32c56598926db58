// Windows only: the kernel32 calls and values that more than one of the
// platform's Windows files uses, declared by hand as the others are.
#pragma once

#ifdef _WIN32

#include <cstdint>

#include "platform/d3dcompiler_win32.h"  // TPFASM_WINAPI

extern "C" {
__declspec(dllimport) void* TPFASM_WINAPI CreateFileA(const char* name, std::uint32_t access, std::uint32_t share,
                                                      void* security, std::uint32_t disposition,
                                                      std::uint32_t flags, void* templateFile);
__declspec(dllimport) int TPFASM_WINAPI CloseHandle(void* handle);
__declspec(dllimport) int TPFASM_WINAPI DeleteFileA(const char* name);
__declspec(dllimport) std::uint32_t TPFASM_WINAPI GetFileAttributesA(const char* name);
__declspec(dllimport) std::uint32_t TPFASM_WINAPI GetLastError();
}

namespace tpfasm::platform {

// CreateFileA: access, sharing, disposition.
inline constexpr std::uint32_t genericRead = 0x80000000u, genericWrite = 0x40000000u;
inline constexpr std::uint32_t shareRead = 1, shareWrite = 2, shareDelete = 4;
inline constexpr std::uint32_t createNew = 1, openExisting = 3;
// File attributes; GetFileAttributesA returns invalidAttributes on failure.
inline constexpr std::uint32_t attributeReadOnly = 0x1, attributeDirectory = 0x10, attributeNormal = 0x80;
inline constexpr std::uint32_t invalidAttributes = 0xFFFFFFFFu;
// What CreateFileA and FindFirstFileA return on failure.
inline void* const invalidHandle = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

}  // namespace tpfasm::platform

#endif
