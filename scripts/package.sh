#!/usr/bin/env bash
# Installs the Debian packages it needs when they are missing, builds the release preset and
# its packages (build-release/telvorin_VERSION_amd64.deb and a .tar.gz of the same tree),
# checks the .deb with lintian (no error), installs it, runs the installed telvorin from
# another folder on examples/ (its report checked against the schema) and reads its manual
# pages, then removes the package and checks that no file of it is left (apt-get install and
# remove). Without root (or sudo) the package is extracted into a scratch root with dpkg -x
# and run from there instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/lib/packages.sh
install_needed_packages demo package
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"
(cd build-release && rm -f telvorin_*.deb telvorin-*.tar.gz && cpack > /dev/null)
deb=$(ls build-release/telvorin_*_amd64.deb)
echo "$deb"
dpkg-deb --contents "$deb"
lintian --fail-on error "$deb"

sudo=""
[[ $(id -u) -ne 0 ]] && command -v sudo > /dev/null && sudo=sudo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ $(id -u) -eq 0 || -n "$sudo" ]]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "./$deb"
  prefix=/usr
else
  dpkg -x "$deb" "$work/root"
  prefix=$work/root/usr
fi
"$prefix/bin/telvorin" --version
(cd "$work" && "$prefix/bin/telvorin" -o site --check --json report.json "$root/examples")
/usr/bin/python3 tests/validate_report.py docs/report.schema.json "$work/report.json"
warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/telvorin.1.gz" 2>&1 > /dev/null)
warnings+=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/scenehost.1.gz" 2>&1 > /dev/null)
[[ -z "$warnings" ]] || { echo "manual page warnings: $warnings" >&2; exit 1; }
if [[ $prefix == /usr ]]; then
  files=$(dpkg -L telvorin)
  DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y telvorin
  for file in $files; do
    if [[ -f "$file" || -L "$file" ]]; then echo "left after removal: $file" >&2; exit 1; fi
  done
  [[ ! -d /usr/lib/telvorin && ! -d /usr/share/doc/telvorin ]] || { echo "a folder of the package is left" >&2; exit 1; }
fi
echo "package checked: $deb"
