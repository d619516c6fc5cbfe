#!/usr/bin/env bash
# Cross-builds the plug-in and the stand-in host for Windows with Debian's MinGW-w64
# compilers: scripts/windows.sh [i686|x86_64] (default i686, the plug-in's 32-bit target),
# through the presets win32 and win64.
# Output: build-win32/ or build-win64/, with bin/ (scenehost.exe, telvorin.exe,
# Foundation.dll, OpenMaya.dll) and plugins/telvorin.mll. The tests are not built: they
# run on Linux.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-i686}
case "$arch" in
  i686) preset=win32 ;;
  x86_64) preset=win64 ;;
  *) echo "usage: scripts/windows.sh [i686|x86_64]" >&2; exit 2 ;;
esac
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)"
echo "$(pwd)/build-$preset/plugins/telvorin.mll"
