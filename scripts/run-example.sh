#!/usr/bin/env bash
# Builds the vyrsvg command (optimised, in build/) and prints the print model
# of an example document as JSON on standard output.
#
#   bash scripts/run-example.sh                    examples/house.svg
#   bash scripts/run-example.sh NAME               examples/NAME.svg
#   bash scripts/run-example.sh path/to/file.svg   any document
#   bash scripts/run-example.sh --stats [NAME]     vyrsvg options go through
#
# Build messages go to standard error, so `... > model.json` keeps only the model.
# BUILD_DIR overrides the build folder (default: build).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"

options=()
document=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --current-path) options+=("$1" "${2:?--current-path needs a value}"); shift 2 ;;
    -*) options+=("$1"); shift ;;
    *)
      if [[ -n "$document" ]]; then echo "run-example: one document only" >&2; exit 2; fi
      document="$1"; shift ;;
  esac
done
document="${document:-house}"
if [[ "$document" != *.svg ]]; then
  document="$root/examples/$document.svg"
fi
if [[ ! -r "$document" ]]; then
  echo "run-example: no such document: $document" >&2
  names=("$root"/examples/*.svg)
  names=("${names[@]##*/}")
  echo "run-example: examples: ${names[*]%.svg}" >&2
  exit 2
fi

bash "$root/scripts/install-deps.sh"

{
  configure=(cmake -S "$root" -B "$build_dir"
    -DCMAKE_BUILD_TYPE=Release -DVYR_BUILD_TESTS=OFF -DVYR_BUILD_BENCH=OFF -DVYR_BUILD_FUZZ=OFF)
  # The generator of an existing build folder cannot change.
  if [[ ! -f "$build_dir/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then
    configure+=(-G Ninja)
  fi
  "${configure[@]}"
  cmake --build "$build_dir" --target vyrsvg --parallel "$(nproc)"
} >&2

exec "$build_dir/bin/vyrsvg" model "${options[@]}" "$document"
