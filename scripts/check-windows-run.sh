#!/usr/bin/env bash
# Runs a Windows build's telvorin.exe under wine on a copy of the example scenes, as the tests
# do, with -check (every texture and reference is found, tokens expanded, with Windows paths)
# and -json; checks that the report is valid by its schema, and that every page ends its
# lines with CR LF and is otherwise byte for byte the Linux page.
#   scripts/check-windows-run.sh [BUILD_FOLDER] [WINE_LOADER]
# (default build-win64 and /usr/lib/wine/wine64, Debian's wine64 loader).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win64}
wine=${2:-/usr/lib/wine/wine64}
expected=tests/expected/examples
work=$(mktemp -d)
prefix=$(mktemp -d)
trap 'rm -rf "$work" "$prefix"' EXIT
cp -r examples "$work/"
program=$(pwd)/$build/bin/telvorin.exe
site=$work/site

# Twice into one folder: the second run must replace every page the first one wrote. Both
# read the scenes ahead on the Windows threads.
for run in first second; do
  (cd "$work" && WINEDEBUG=-all WINEPREFIX="$prefix" "$wine" "$program" --jobs 3 -od site/ \
    -check -json report.json -f examples/ship.ma -f examples/crate.ma -f examples/dock.mb > /dev/null 2>&1) ||
    { echo "telvorin.exe failed under $wine ($run run)" >&2; exit 1; }
done
if ls -A "$site" | grep -q '^\.telvorin-'; then
  echo "a temporary page file was left behind" >&2
  exit 1
fi

status=0
/usr/bin/python3 tests/validate_report.py docs/report.schema.json "$work/report.json" || status=1
[[ "$(ls "$site")" == "$(ls "$expected")" ]] || { echo "the Windows run wrote other pages than the Linux run" >&2; status=1; }
for page in "$expected"/*; do
  name=$(basename "$page")
  written="$site/$name"
  [[ -f "$written" ]] || continue
  # Every line feed must follow a carriage return, and dropping those returns must give
  # the Linux page.
  if [[ $(LC_ALL=C tr -cd '\n' < "$written" | wc -c) -ne $(LC_ALL=C grep -c $'\r$' "$written") ]]; then
    echo "$name: a line does not end in CR LF" >&2
    status=1
  fi
  if ! cmp -s <(LC_ALL=C sed 's/\r$//' "$written") "$page"; then
    echo "$name: differs from the Linux page beyond its line ends" >&2
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "$build under $wine: $(ls "$site" | wc -l) pages, CR LF line ends, otherwise as on Linux"
exit $status
