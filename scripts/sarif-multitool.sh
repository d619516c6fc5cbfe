#!/usr/bin/env bash
# Installs the SARIF Multitool, the validator of the SARIF standard's makers, from the npm
# registry into build/tools/ (npm from Debian's packages when the machine has none), with the
# library its runtime loads, and
# prints the path of its program: scripts/sarif-multitool.sh.
# Its package's install script is not run by npm by default, and that script is what marks
# the program executable, so this does.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
install_needed_packages sarif
command -v npm > /dev/null || install_needed_packages npm
version=5.7.0
tools=build/tools
program=$tools/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool
if [[ ! -f $program ]] || ! grep -q "\"version\": \"$version\"" "$tools/node_modules/@microsoft/sarif-multitool/package.json" 2> /dev/null; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund --loglevel=error "@microsoft/sarif-multitool@$version" >&2
fi
chmod +x "$program"
echo "$(pwd)/$program"
