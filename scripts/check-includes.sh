#!/usr/bin/env bash
# The plug-in's folders stand in a line, plugin/ -> survey/, site/ -> records/, and each
# reaches another only through its one header; the plug-in's code includes nothing of the
# platform, only the standard library and the SDK surface. Lists every include that breaks
# this and exits 1, else exits 0 silently.
set -euo pipefail
cd "$(dirname "$0")/.."

# FOLDER: the headers of other folders it may include, and the <...> beyond the standard
# library's own.
declare -A others=([plugin]="Survey.h Site.h RunLog.h TelvorinVersion.h" [survey]="Records.h" [site]="Records.h RunLog.h TelvorinVersion.h" [records]="")
declare -A angled=([plugin]="maya/M*.h" [survey]="maya/M*.h" [site]="nlohmann/json.hpp" [records]="")

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'
broken=0
for folder in plugin survey site records; do
  own=$(cd "$folder" && ls -- *.h)
  while IFS=: read -r file line text; do
    [[ $text =~ $include ]] || continue
    kind=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]} allowed=0
    if [[ $kind == '"' ]]; then
      for header in $own ${others[$folder]}; do [[ $name == "$header" ]] && allowed=1; done
    else
      [[ $name =~ ^[a-z_]+$ ]] && allowed=1  # the standard library's headers
      for pattern in ${angled[$folder]}; do [[ $name == $pattern && $name != */*/* ]] && allowed=1; done
    fi
    if (( ! allowed )); then
      echo "$file:$line: $folder/ may not include $text" >&2
      broken=1
    fi
  done < <(grep -n -H -E '^[[:space:]]*#[[:space:]]*include' "$folder"/*.h "$folder"/*.cpp)
done
exit $broken
