# Shared part of the Windows cross toolchains (Debian's MinGW-w64 compilers). The including
# file sets TELVORIN_WINDOWS_ARCH to i686 or x86_64 first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TELVORIN_WINDOWS_ARCH})
set(TELVORIN_WINDOWS_TRIPLE ${TELVORIN_WINDOWS_ARCH}-w64-mingw32)

# The win32 thread model, so that no threading library has to ship beside the binaries.
set(CMAKE_CXX_COMPILER ${TELVORIN_WINDOWS_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${TELVORIN_WINDOWS_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TELVORIN_WINDOWS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The compiler's runtime goes into each binary: nothing else needs to sit beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
# Symbols of those static runtimes are not exported again by our libraries.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--exclude-libs,libgcc.a:libgcc_eh.a:libstdc++.a")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--exclude-libs,libgcc.a:libgcc_eh.a:libstdc++.a")
