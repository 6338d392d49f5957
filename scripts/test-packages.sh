#!/usr/bin/env bash
# Builds the library twice without sanitizers, static and shared (Release,
# without tests or benchmarks), and for each installs it into a temporary
# prefix and builds and runs the package's hosts from there: through the
# CMake package and through pkg-config (tests/package/consumer_test.sh).
#
#   bash scripts/test-packages.sh            both variants
#   bash scripts/test-packages.sh shared     one of them
#
# BUILD_DIR overrides the parent of the build folders (default: the source
# tree: build-package-static/ and build-package-shared/), JOBS the parallel
# jobs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
variants=("$@")
[[ ${#variants[@]} -gt 0 ]] || variants=(static shared)

bash "$root/scripts/install-deps.sh"
for variant in "${variants[@]}"; do
  case "$variant" in
    static) shared=OFF ;;
    shared) shared=ON ;;
    *) echo "test-packages: unknown variant '$variant' (static or shared)" >&2; exit 2 ;;
  esac
  build_dir="${BUILD_DIR:-$root}/build-package-$variant"
  configure=(cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=$shared
    -DVYR_BUILD_TESTS=OFF -DVYR_BUILD_BENCH=OFF)
  if [[ ! -f "$build_dir/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then
    configure+=(-G Ninja)
  fi
  start=$SECONDS
  "${configure[@]}" >/dev/null
  cmake --build "$build_dir" --parallel "$jobs"
  bash "$root/tests/package/consumer_test.sh" "$build_dir" "$root" "${CXX:-c++}"
  echo "test-packages: $variant took $((SECONDS - start)) s" >&2
done
