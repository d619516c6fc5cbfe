#!/usr/bin/env bash
# Installs the Nu HTML Checker, the validator the HTML standard's editors keep, from the npm
# registry's vnu-jar into build/tools/ (npm from Debian's packages when the machine has none,
# Java where it has none), and prints the path of its jar: scripts/vnu.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
command -v java > /dev/null || install_needed_packages html
command -v npm > /dev/null || install_needed_packages npm
version=26.10.12
tools=build/tools
jar=$tools/node_modules/vnu-jar/build/dist/vnu.jar
if [[ ! -f $jar ]] || ! grep -q "\"version\": \"$version\"" "$tools/node_modules/vnu-jar/package.json" 2> /dev/null; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund --loglevel=error "vnu-jar@$version" >&2
fi
echo "$(pwd)/$jar"
