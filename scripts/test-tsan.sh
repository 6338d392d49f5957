#!/usr/bin/env bash
# Builds the tool tests with ThreadSanitizer in build-tsan/ and runs the
# tests of interpretation on several threads at once (Threads.*). Exits
# non-zero when the build fails or ThreadSanitizer reports a race.
#
#   bash scripts/test-tsan.sh
#
# BUILD_DIR overrides the build folder (default: build-tsan); JOBS the number
# of parallel jobs (default: all cores).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-tsan}"
jobs="${JOBS:-$(nproc)}"

bash "$root/scripts/install-deps.sh"

configure=(cmake -S "$root" -B "$build_dir"
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYR_THREAD_SANITIZER=ON -DVYR_BUILD_TESTS=ON -DVYR_BUILD_BENCH=OFF)
if [[ ! -f "$build_dir/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then
  configure+=(-G Ninja)
fi
"${configure[@]}"
cmake --build "$build_dir" --parallel "$jobs" --target test_tools

export TSAN_OPTIONS="halt_on_error=1:exitcode=66:suppressions=$root/tests/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
"$build_dir/bin/test_tools" --gtest_filter='Threads.*' --gtest_repeat=2
