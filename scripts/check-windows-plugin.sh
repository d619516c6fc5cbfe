#!/usr/bin/env bash
# Checks a Windows build of the plug-in: a PE32 (i386) DLL exporting exactly
# initializePlugin, uninitializePlugin and MApiVersion, whose bytes are "600" and a NUL.
#   scripts/check-windows-plugin.sh build-win32/plugins/telvorin.mll
set -euo pipefail
module=${1:?usage: check-windows-plugin.sh MODULE}
objdump=i686-w64-mingw32-objdump
fail() { echo "$module: $*" >&2; exit 1; }

headers=$($objdump -p "$module")
grep -q "file format pei-i386" <<<"$headers" || fail "not a PE32 i386 file"
grep -q "^Magic.*(PE32)" <<<"$headers" || fail "not a PE32 image"
grep -q "(DLL)" <<<"$($objdump -f "$module")" || grep -q "DLL" <<<"$headers" || fail "not a DLL"

# The export tables with their brackets dropped: "INDEX NAME" lines after the name pointer
# table, "INDEX +base ORDINAL RVA Export RVA" lines after the address table.
tables=$(tr '[]' '  ' <<<"$headers")
names=$(awk '/Ordinal\/Name Pointer  Table/ {on=1; next} on && NF == 0 {exit} on {print $2}' <<<"$tables" | sort | tr '\n' ' ')
[[ "$names" == "MApiVersion initializePlugin uninitializePlugin " ]] || fail "exports \"$names\" instead of the three entry points"
index=$(awk '/Ordinal\/Name Pointer  Table/ {on=1; next} on && $2 == "MApiVersion" {print $1; exit}' <<<"$tables")
rva=$(awk -v i="$index" '/Export Address Table -- Ordinal Base/ {on=1; next} on && NF == 0 {exit} on && $1 == i {print $4; exit}' <<<"$tables")
base=$(awk '/^ImageBase/ {print $2}' <<<"$headers")
address=$(printf '0x%x' $((0x$base + 0x$rva)))
bytes=$($objdump -s --start-address="$address" --stop-address=$(printf '0x%x' $((address + 4))) "$module" |
  awk '/^ [0-9a-f]+ / {print $2; exit}')
[[ "$bytes" == "36303000" ]] || fail "MApiVersion holds $bytes, not \"600\\0\" (36303000)"
echo "$module: PE32 i386 DLL; exports MApiVersion (\"600\"), initializePlugin, uninitializePlugin"
