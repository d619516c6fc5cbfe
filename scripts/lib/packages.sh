# Sourced by the scripts: install_needed_packages PURPOSE... installs the Debian packages of
# those purposes (scripts/debian-packages) that are missing, or exits 1 naming them. It uses
# bash itself, dpkg, apt-get, sudo and env only, so that it runs on a bare system.

packages_list="$(cd "${BASH_SOURCE[0]%/*}/.." && pwd)/debian-packages"

# The packages of the purposes given, in the list's order, each once.
packages_for() {
  local purpose line name packages=()
  for purpose in "$@"; do
    local found=0
    while IFS= read -r line; do
      [[ $line == "$purpose:"* ]] || continue
      found=1
      for name in ${line#*:}; do
        [[ " ${packages[*]} " == *" $name "* ]] || packages+=("$name")
      done
    done < "$packages_list"
    (( found )) || { echo "$packages_list names no purpose '$purpose'" >&2; return 1; }
  done
  printf '%s\n' "${packages[@]}"
}

install_needed_packages() {
  local me=$0 wanted missing=() name
  wanted=$(packages_for "$@") || exit 1
  if ! command -v dpkg > /dev/null; then
    # Not Debian: what is installed cannot be told, so the build says what it lacks.
    echo "$me: no dpkg here, so the packages are not checked; it needs the equivalents of:" $wanted >&2
    return 0
  fi
  for name in $wanted; do
    [[ $'\n'$(dpkg -s "$name" 2> /dev/null)$'\n' == *$'\nStatus: install ok installed\n'* ]] || missing+=("$name")
  done
  (( ${#missing[@]} )) || return 0

  local sudo="" why=""
  if ! command -v apt-get > /dev/null; then
    why="apt-get is not available"
  elif (( EUID != 0 )); then
    if command -v sudo > /dev/null; then sudo=sudo; else why="it is not run as root and sudo is not available"; fi
  fi
  if [[ -z $why ]]; then
    echo "$me: installing the Debian packages it needs: ${missing[*]}" >&2
    { $sudo apt-get update && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; } >&2 ||
      why="apt-get failed"
  fi
  if [[ -n $why ]]; then
    echo "$me: error: the Debian packages ${missing[*]} are missing and could not be installed ($why); install them and run it again" >&2
    exit 1
  fi
}
