# 32-bit Windows, the plug-in's target platform: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(TELVORIN_WINDOWS_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
