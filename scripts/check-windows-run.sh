#!/usr/bin/env bash
# Runs a Windows build's telvorin.exe under wine on a copy of the example scenes, as the tests
# do, with -json, and once more with -check (every texture and reference is found, tokens
# expanded, with Windows paths); checks that the report is valid by its schema, that every
# page ends its lines with CR LF and is otherwise byte for byte the Linux page, and that
# drive-letter paths are found as written, re-rooted and mapped.
#   scripts/check-windows-run.sh [BUILD_FOLDER] [WINE_LOADER]
# (default build-win64 and /usr/lib/wine/wine64, Debian's wine64 loader).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win64}
wine=${2:-/usr/lib/wine/wine64}
expected=tests/expected/examples
# The date the expected pages give, as the tests fix it (tests/support/TestSupport.cpp).
export SOURCE_DATE_EPOCH=1798156800
work=$(mktemp -d)
prefix=$(mktemp -d)
trap 'rm -rf "$work" "$prefix"' EXIT
cp -r examples "$work/"
program=$(pwd)/$build/bin/telvorin.exe
site=$work/site
export WINEDEBUG=-all WINEPREFIX="$prefix"

# The prefix is made before the first run, so that no run meets wine setting it up; the
# wineserver of that loader waits for its setup to end.
server=$(dirname "$wine")/wineserver$([[ $wine == *64 ]] && echo 64 || echo 32)
"$wine" wineboot --init > "$work/wineboot.log" 2>&1 || { echo "wineboot failed under $wine:" >&2; cat "$work/wineboot.log" >&2; exit 1; }
"$server" --wait

# Runs telvorin.exe in the work folder; on failure says how it ended and what it printed.
run_program() {
  local what=$1
  shift
  local status=0
  (cd "$work" && "$wine" "$program" "$@" > "$work/run.log" 2>&1) || status=$?
  if [[ $status -ne 0 ]]; then
    echo "telvorin.exe failed under $wine ($what, status $status):" >&2
    cat "$work/run.log" >&2
    return 1
  fi
}

# Twice into one folder: the second run must replace every page the first one wrote. Both
# read the scenes ahead on the Windows threads.
for run in first second; do
  run_program "$run run" --jobs 3 -od site/ -json report.json -f examples/ship.ma -f examples/crate.ma -f examples/dock.mb || exit 1
done
# Checked pages mark missing files, which the expected pages are made without: a checked run
# of its own, which fails on any file not found.
run_program "checked run" -od checked/ -check -f examples/ship.ma -f examples/crate.ma -f examples/dock.mb || exit 1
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

# Drive letters, native here: a path of this machine as written, one of another machine
# re-rooted beside the scene, and one mapped (Z: is wine's drive for /).
mkdir -p "$work/drive/tex" "$work/drive/images" "$work/mnt/show"
touch "$work/drive/tex/a.png" "$work/drive/images/b.png" "$work/mnt/show/c.png"
cat > "$work/drive/drive.ma" <<SCENE
//Maya ASCII 2024 scene
//Codeset: UTF-8
createNode file -n "here";
	setAttr ".ftn" -type "string" "Z:$work/drive/tex/a.png";
createNode file -n "elsewhere";
	setAttr ".ftn" -type "string" "C:/dev/glTF/images/b.png";
createNode file -n "mapped";
	setAttr ".ftn" -type "string" "S:\\\\show\\\\c.png";
// End of drive.ma
SCENE
run_program "drive letters" -q --map "S:/show=Z:$work/mnt/show" -o drive-site --check --json drive.json drive/drive.ma || status=1
/usr/bin/python3 - "$work/drive.json" <<'PYTHON' || status=1
import json, sys
textures = {t["node"]: t for t in json.load(open(sys.argv[1]))["scenes"][0]["textures"]}
wanted = {"here": "written", "elsewhere": "re-rooted", "mapped": "mapped"}
found = {node: textures[node]["foundBy"] for node in wanted}
if found != wanted:
    sys.exit(f"drive letters: found {found}, wanted {wanted}")
PYTHON
# A scene of many documented nodes: the report and the JUnit file write its entries on the
# host's Windows worker threads beside its pages, which a merge does not; the two agree.
{
  echo '//Maya ASCII 2024 scene'
  for part in $(seq 1 24); do
    printf 'createNode transform -n "part%s";\n\taddAttr -ci true -sn "nts" -ln "notes" -dt "string";\n' "$part"
    printf '\tsetAttr ".nts" -type "string" "\\\\brief Part %s.\\n\\\\todo Weld part %s.";\n' "$part" "$part"
  done
  echo '// End of many.ma'
} > "$work/many.ma"
run_program "many nodes" -q -o many-site --json many.json --junit many.xml many.ma || status=1
rm -rf "$work/many-site"
run_program "many nodes, a shard" -q -o many-site --shard 1/1 many.ma || status=1
run_program "many nodes, merged" -q -o many-site --merge --json merged.json --junit merged.xml || status=1
for output in json xml; do
  if ! cmp -s "$work/many.$output" "$work/merged.$output"; then
    echo "many.ma: the run's $output output differs from the merge's" >&2
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "$build under $wine: $(ls "$site" | wc -l) pages, CR LF line ends, otherwise as on Linux; drive letters found; a long scene's outputs as a merge's"
exit $status
