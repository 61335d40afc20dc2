# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
#   cmake -S . -B build/win --toolchain cmake/mingw-w64.cmake
# The posix-threads compiler is used: the win32-threads one has no std::thread
# in GCC 12. Everything is linked statically, so the programs need nothing but
# Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GAUGEFIT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GAUGEFIT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GAUGEFIT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GAUGEFIT_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${GAUGEFIT_MINGW_TRIPLE}-objdump CACHE FILEPATH "objdump of the target")

set(CMAKE_FIND_ROOT_PATH /usr/${GAUGEFIT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

