# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads
# variant, so that std::thread and friends work in GoogleTest and the tools).
# Test programs run under wine through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TPFASM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TPFASM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TPFASM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TPFASM_MINGW_TRIPLE}-windres)

# Libraries and headers come from the target's sysroot only; programs
# (the emulator, code generators) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TPFASM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every .exe carries its C and C++ runtime and winpthread, so it runs alone
# on a machine (or wine prefix) that has none of the mingw DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TPFASM_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(TPFASM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TPFASM_WINE})
endif()
