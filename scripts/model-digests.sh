#!/usr/bin/env bash
# Records a digest of the model of every document of the conformance corpus
# and of the icon theme, to show that a change to the interpreter leaves
# every model as it was.
#
#   bash scripts/model-digests.sh           write scripts/model-digests.txt
#   bash scripts/model-digests.sh --check   compare with scripts/model-digests.txt:
#                                           list the files whose model changed
#                                           (exit 1 when any did)
#
# Each line of the record is the sha256 of `vyrsvg model --language en FILE`
# (English whatever the machine's locale, so switches choose alike; its JSON
# and then its exit status) and the file's path inside its set: w3c-svg11/
# for ../shared/corpus/w3c-svg11/svg, breeze/ for /usr/share/icons/breeze
# (regular *.svg files; the theme's symbolic links repeat them).
#
# Environment: VYRSVG (a command to use instead of building one), BUILD_DIR
# (default build-bench, a Release build), JOBS (default: nproc),
# CORPUS_DIR and ICON_DIR (the two sets).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
record="$root/scripts/model-digests.txt"

check=0
for arg in "$@"; do
  case "$arg" in
    --check) check=1 ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "model-digests: unknown option '$arg'" >&2; exit 2 ;;
  esac
done

log() { echo "model-digests: $*" >&2; }

corpus_dir="${CORPUS_DIR:-$root/../shared/corpus/w3c-svg11/svg}"
icon_dir="${ICON_DIR:-/usr/share/icons/breeze}"
for dir in "$corpus_dir" "$icon_dir"; do
  if [[ ! -d "$dir" ]]; then
    log "folder not found: $dir (the record covers both sets)"
    exit 2
  fi
done

if [[ -n "${VYRSVG:-}" ]]; then
  vyrsvg="$VYRSVG"
else
  build_dir="${BUILD_DIR:-$root/build-bench}"
  if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
    log "configuring a Release build in $build_dir"
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVYR_BUILD_TESTS=OFF >&2
  fi
  cmake --build "$build_dir" --target vyrsvg >&2
  vyrsvg="$build_dir/bin/vyrsvg"
fi
vyrsvg="$(cd "$(dirname "$vyrsvg")" && pwd)/$(basename "$vyrsvg")"
export VYRSVG_BIN="$vyrsvg"

# Digest lines for the files given, run inside the set's folder so that no
# path the model may hold depends on where the set lives.
digest_files() {
  local prefix="$1" file digest
  shift
  for file in "$@"; do
    file="${file#./}"
    digest="$({ timeout 300 "$VYRSVG_BIN" model --language en "$file" 2>/dev/null; printf '\nexit %d\n' "$?"; } | sha256sum)"
    printf '%s  %s%s\n' "${digest%% *}" "$prefix" "$file"
  done
}
export -f digest_files

jobs="${JOBS:-$(nproc)}"
digest_set() {
  local dir="$1" prefix="$2"
  shift 2
  (cd "$dir" && find . "$@" -type f -name '*.svg' -print0 | LC_ALL=C sort -z |
    xargs -0 -r -n 32 -P "$jobs" bash -c 'digest_files "$@"' _ "$prefix")
}

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
start=$SECONDS
{
  digest_set "$corpus_dir" w3c-svg11/ -maxdepth 1
  digest_set "$icon_dir" breeze/
} | LC_ALL=C sort -k2 >"$out"
log "$(wc -l <"$out") files in $((SECONDS - start)) s"

if [[ $check -eq 0 ]]; then
  cp "$out" "$record"
  log "wrote ${record#"$root"/}"
  exit 0
fi

if [[ ! -f "$record" ]]; then
  log "no record to compare with: run without --check first"
  exit 2
fi
# Paths may hold spaces: the path is everything after the digest's two spaces.
awk '
  NR == FNR { stored[substr($0, 67)] = $1; next }
  {
    path = substr($0, 67); seen[path] = 1
    if (!(path in stored)) { print "added:   " path; changed = 1 }
    else if (stored[path] != $1) { print "changed: " path; changed = 1 }
  }
  END {
    for (path in stored) if (!(path in seen)) { print "removed: " path; changed = 1 }
    exit changed
  }' "$record" "$out" | LC_ALL=C sort -k2 && status=0 || status=$?
if [[ $status -eq 0 ]]; then
  log "every model is as recorded"
else
  log "some models differ from the record"
fi
exit "$status"
