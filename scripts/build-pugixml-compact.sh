#!/usr/bin/env bash
# Builds pugixml with its compact node layout, for hosts that would rather
# spend some time than memory on the DOM: the tree of an attribute-heavy
# document takes about a fifth of the memory of the distribution's build.
# The source is Debian's release tarball of the same version as the
# distribution's library, checked against its pinned SHA-256 before it is
# unpacked; the result is a static, position-independent library with its
# CMake package, installed under PREFIX.
#
#   bash scripts/build-pugixml-compact.sh [PREFIX]    default: .deps/pugixml-compact
#
# Then configure the project with -DCMAKE_PREFIX_PATH=PREFIX (an absolute
# path): CMake finds this pugixml before the distribution's. Exits 3 when the
# source cannot be fetched, 1 on any other failure (a wrong checksum too).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="${1:-$root/.deps/pugixml-compact}"
version=1.13
sha256=5c5ad5d7caeb791420408042a7d88c2c6180781bf218feca259fd9d840a888e1
url="https://deb.debian.org/debian/pool/main/p/pugixml/pugixml_${version}.orig.tar.gz"

log() { echo "build-pugixml-compact: $*" >&2; }

if [[ -f "$prefix/lib/cmake/pugixml/pugixml-config.cmake" ]] &&
   grep -q "BOOL:ON>:PUGIXML_COMPACT" "$prefix/lib/cmake/pugixml/pugixml-targets.cmake" 2>/dev/null; then
  log "already built in $prefix"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log "fetching $url"
if ! curl -fsSL --retry 3 -o "$work/src.tar.gz" "$url"; then
  log "could not fetch the source"
  exit 3
fi
if ! echo "$sha256  $work/src.tar.gz" | sha256sum --check --status; then
  log "the download does not match its pinned SHA-256: not built"
  exit 1
fi
tar -xzf "$work/src.tar.gz" -C "$work"
cmake -S "$work/pugixml-$version" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPUGIXML_COMPACT=ON -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
cmake --build "$work/build" >/dev/null
cmake --install "$work/build" >/dev/null
log "installed in $prefix: configure with -DCMAKE_PREFIX_PATH=$prefix"
