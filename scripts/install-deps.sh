#!/usr/bin/env bash
# Installs the Debian packages needed to build and test the project, and only
# those that are missing: on a machine that has them all, apt is not touched.
#
#   bash scripts/install-deps.sh           install what is missing
#   bash scripts/install-deps.sh --fuzz    also the clang toolchain for fuzz/
#   bash scripts/install-deps.sh --check   list what is missing, install nothing
#                                          (exit 1 when something is missing)
set -euo pipefail

with_fuzz=0
check_only=0
for arg in "$@"; do
  case "$arg" in
    --fuzz) with_fuzz=1 ;;
    --check) check_only=1 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "install-deps: unknown option '$arg'" >&2; exit 2 ;;
  esac
done

# One entry per need; "a|b" means either package will do (the first one the
# archive offers is installed when none is present).
needs=(
  build-essential
  cmake
  ninja-build
  pkg-config
  libpugixml-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libpng-dev
  "libjpeg62-turbo-dev|libjpeg-dev"
  liblcms2-dev
  "libfontconfig-dev|libfontconfig1-dev"
  "libfreetype-dev|libfreetype6-dev"
  libcairo2-dev
  # the argument parsing of vyrsvg
  libcli11-dev
  # the theme files of vyrsvg are JSON
  nlohmann-json3-dev
  # fonts the font service's tests resolve the generic families to
  fontconfig
  fonts-dejavu-core
  fonts-liberation
  # real input for the tests: an icon set of thousands of SVG files
  breeze-icon-theme
  # the test of the model's JSON Schema validates the dumps with it
  python3-jsonschema
  # the Python package: its build, and its tests on a local Dask cluster
  python3-dev
  pybind11-dev
  python3-pytest
  python3-dask
  python3-distributed
)
if [[ $with_fuzz -eq 1 ]]; then
  needs+=(clang "libclang-rt-dev|libclang-rt-14-dev")
fi

log() { echo "install-deps: $*" >&2; }

if ! command -v dpkg-query >/dev/null 2>&1; then
  log "not a Debian-based system: install the equivalents of these by hand:"
  printf '  %s\n' "${needs[@]}" >&2
  exit 0
fi

is_installed() {
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == "installed" ]]
}

# Entries with no alternative installed.
missing=()
for entry in "${needs[@]}"; do
  IFS='|' read -r -a alternatives <<<"$entry"
  found=0
  for pkg in "${alternatives[@]}"; do
    if is_installed "$pkg"; then found=1; break; fi
  done
  [[ $found -eq 1 ]] || missing+=("$entry")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  log "all packages present"
  exit 0
fi

log "missing: ${missing[*]}"
if [[ $check_only -eq 1 ]]; then
  exit 1
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  log "not root and no sudo: install the packages above by hand"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt_opts=(-y -q -o DPkg::Lock::Timeout=600)

log "apt-get update"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get "${apt_opts[@]}" update </dev/null >&2

# Chooses, for each missing entry, the first alternative the archive offers.
candidate_of() {
  apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2; exit }'
}
to_install=()
for entry in "${missing[@]}"; do
  IFS='|' read -r -a alternatives <<<"$entry"
  chosen=""
  for pkg in "${alternatives[@]}"; do
    cand="$(candidate_of "$pkg")"
    if [[ -n "$cand" && "$cand" != "(none)" ]]; then chosen="$pkg"; break; fi
  done
  if [[ -z "$chosen" ]]; then
    log "no package in the archive for '$entry'"
    exit 1
  fi
  to_install+=("$chosen")
done

log "apt-get install ${to_install[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get "${apt_opts[@]}" install --no-install-recommends "${to_install[@]}" </dev/null >&2
log "done"
