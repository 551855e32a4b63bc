# 64-bit Windows with Debian's MinGW-w64, its POSIX-threads variant (std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KX_WINDOWS_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KX_WINDOWS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KX_WINDOWS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KX_WINDOWS_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KX_WINDOWS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The programs need only Windows' own DLLs: the compiler's runtime is linked in; the
# same sources give the same bytes (no time stamp in the header).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
