#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-tests/ (the benchmarks are built, not run) and runs the whole test
# suite. Exits non-zero when the build or any test fails.
#
#   bash scripts/test.sh                 all tests
#   bash scripts/test.sh -R Path         ctest arguments go through
#
# BUILD_DIR overrides the build folder (default: build-tests); JOBS the number
# of parallel jobs (default: all cores).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-tests}"
jobs="${JOBS:-$(nproc)}"

bash "$root/scripts/install-deps.sh"

# LeakSanitizer needs ptrace-like access to the process; some sandboxes and
# debuggers deny it, and then every run dies. Probe once with a known leak.
lsan_works() {
  local dir
  dir="$(mktemp -d)"
  printf '#include <cstdlib>\nvoid* volatile gLeak;\nint main() { gLeak = std::malloc(33); gLeak = nullptr; return 0; }\n' \
    >"$dir/leak.cpp"
  local ok=1
  if "${CXX:-c++}" -fsanitize=address -g "$dir/leak.cpp" -o "$dir/leak" 2>/dev/null; then
    ASAN_OPTIONS=detect_leaks=1 "$dir/leak" >"$dir/out" 2>&1 || true
    grep -q "detected memory leaks" "$dir/out" && ok=0
  fi
  rm -rf "$dir"
  return $ok
}
if lsan_works; then
  detect_leaks=1
else
  detect_leaks=0
  echo "test: LeakSanitizer unavailable here, leak detection off" >&2
fi
export ASAN_OPTIONS="detect_leaks=${detect_leaks}:halt_on_error=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-}"

configure=(cmake -S "$root" -B "$build_dir"
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_SANITIZE=ON -DVYR_BUILD_TESTS=ON -DVYR_BUILD_BENCH=ON)
# The Python package's tests need the interpreter install-deps.sh gave
# pytest and Dask to, not whichever python3 comes first on PATH.
if [[ -x /usr/bin/python3 ]]; then
  configure+=(-DPython3_EXECUTABLE=/usr/bin/python3)
fi
if [[ ! -f "$build_dir/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then
  configure+=(-G Ninja)
fi

start=$SECONDS
"${configure[@]}"
cmake --build "$build_dir" --parallel "$jobs"
echo "test: build took $((SECONDS - start)) s" >&2

start=$SECONDS
status=0
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$jobs" "$@" || status=$?
echo "test: tests took $((SECONDS - start)) s" >&2
exit $status
