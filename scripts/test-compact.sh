#!/usr/bin/env bash
# Builds the project against pugixml with its compact node layout
# (scripts/build-pugixml-compact.sh) in build-compact/ and runs the platform
# and module tests there. That layout is not the one the DOM's direct
# reads of pugixml's records expect, so these tests cover the start-up
# check that turns the direct reads off and the library calls that replace
# them. When the source cannot be fetched the run is skipped, not failed;
# a download that does not match its checksum fails it.
#
#   bash scripts/test-compact.sh            the two test binaries
#   bash scripts/test-compact.sh --gtest_filter='Dom*'   test arguments go through
#
# BUILD_DIR overrides the build folder, JOBS the parallel jobs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-compact}"
jobs="${JOBS:-$(nproc)}"
prefix="$root/.deps/pugixml-compact"

bash "$root/scripts/install-deps.sh"
status=0
bash "$root/scripts/build-pugixml-compact.sh" "$prefix" || status=$?
if [[ $status -eq 3 ]]; then
  echo "test-compact: the pugixml source could not be fetched, skipped" >&2
  exit 0
elif [[ $status -ne 0 ]]; then
  exit $status
fi

configure=(cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix"
  -DVYR_BUILD_TESTS=ON -DVYR_BUILD_BENCH=OFF)
if [[ ! -f "$build_dir/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then
  configure+=(-G Ninja)
fi
"${configure[@]}" >/dev/null
if ! grep -q "^pugixml_DIR:PATH=$prefix/" "$build_dir/CMakeCache.txt"; then
  echo "test-compact: the build did not pick the compact pugixml" >&2
  exit 1
fi
cmake --build "$build_dir" --parallel "$jobs" --target test_platform test_module vyrsvg
# The binaries run as CTest runs them: from the sources, with a scratch folder
# of this tree's own.
mkdir -p "$build_dir/test-tmp"
cd "$root"
status=0
for binary in test_platform test_module; do
  TEST_TMPDIR="$build_dir/test-tmp/" "$build_dir/bin/$binary" --gtest_brief=1 "$@" || status=1
done
exit $status
