#!/usr/bin/env bash
# Installs the built tree into a temporary prefix, builds a small host
# against it twice (through the CMake package and through pkg-config and the
# compiler) and runs both, and the installed vyrsvg, on a document.
#
#   bash tests/package/consumer_test.sh BUILD_DIR SOURCE_DIR [CXX]
#
# BUILD_DIR may be a static or a shared (BUILD_SHARED_LIBS=ON) build.
set -euo pipefail

build_dir="$1"
source_dir="$2"
cxx="${3:-c++}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
document="$source_dir/examples/house.svg"

fail() { echo "consumer test: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install failed"; }
for path in include/vyrsvg/VyrMMediaSVGInterpreter.h include/vyrsvg/VyrSVGVersion.h include/vyrsvg/model/VyrPrintModel.h \
  bin/vyrsvg; do
  [[ -e "$prefix/$path" ]] || fail "$path not installed"
done
[[ ! -e "$prefix/include/vyrsvg/dom/pugi" ]] || fail "the pugixml DOM headers were installed"
pc_dir="$(dirname "$(find "$prefix" -name vyrsvg.pc | head -1)")"
[[ -f "$pc_dir/vyrsvg.pc" ]] || fail "vyrsvg.pc not installed"
! grep -q -- '-std=' "$pc_dir/vyrsvg.pc" || fail "vyrsvg.pc forces a language standard"

expected="$("$build_dir/bin/vyrsvg" stats "$document" >/dev/null && echo "result 0 roots 1")"

# Through the CMake package.
cmake -S "$source_dir/tests/package/consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; fail "configure failed"; }
cmake --build "$work/cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "CMake build failed"; }
out="$("$work/cmake/consumer" "$document")" || fail "the CMake-built host failed: $out"
[[ "$(head -1 <<<"$out")" == "$expected" ]] || fail "CMake-built host printed: $out"

# Through pkg-config and the compiler alone, as C++23: the package asks for
# C++20 or later and forces no standard on the host.
export PKG_CONFIG_PATH="$pc_dir"
[[ "$(pkg-config --modversion vyrsvg)" == "$("$prefix/bin/vyrsvg" --version | cut -d' ' -f2)" ]] || fail "versions differ"
# shellcheck disable=SC2046
"$cxx" -std=c++23 "$source_dir/tests/package/consumer/consumer.cpp" "$source_dir/tests/package/consumer/host_names.cpp" \
  -o "$work/pc-consumer" \
  $(pkg-config --cflags vyrsvg) $(pkg-config --libs vyrsvg) 2>"$work/pc.log" || { cat "$work/pc.log" >&2; fail "pkg-config build failed"; }
pc_out="$(LD_LIBRARY_PATH="$pc_dir/..${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$work/pc-consumer" "$document")" || fail "the pkg-config-built host failed: $pc_out"
[[ "$pc_out" == "$out" ]] || fail "the hosts disagree: '$pc_out' and '$out'"

"$prefix/bin/vyrsvg" model "$document" >/dev/null || fail "the installed vyrsvg failed"
echo "consumer test: both hosts built and ran: $out"
