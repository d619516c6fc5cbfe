#!/usr/bin/env bash
# Cross-builds the plug-in and the stand-in host for Windows with Debian's MinGW-w64
# compilers: scripts/windows.sh [i686|x86_64] (default i686, the plug-in's 32-bit target).
# Output: build-win32/ or build-win64/, with bin/ (scenehost.exe, telvorin.exe,
# Foundation.dll, OpenMaya.dll) and plugins/telvorin.mll. The tests are not built: they
# run on Linux.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-i686}
case "$arch" in
  i686) folder=build-win32 ;;
  x86_64) folder=build-win64 ;;
  *) echo "usage: scripts/windows.sh [i686|x86_64]" >&2; exit 2 ;;
esac
cmake -S . -B "$folder" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DTELVORIN_TESTS=OFF -DTELVORIN_WERROR=ON > /dev/null
cmake --build "$folder" -j "$(nproc 2>/dev/null || echo 2)"
echo "$(pwd)/$folder/plugins/telvorin.mll"
