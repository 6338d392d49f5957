#!/usr/bin/env bash
# Side by side, in one run: this library, librsvg's loading (the Debian
# package's C library) and resvg's Node binding (npm's @resvg/resvg-js),
# each timed on the same documents read into memory first. Prints, per
# input, the best pass of each in milliseconds, pugixml's parse of the same
# bytes, and the ratios (> 1: this library is faster).
#
#   bash bench/peers.sh            all inputs
#   ROUNDS=5 bash bench/peers.sh   more interleaved rounds (default 3)
#
# Installs librsvg2-dev (apt-get, as root) and @resvg/resvg-js (npm, into
# build-peers/) when they are missing; builds build-bench/ (Release) for
# this library's side. A peer that cannot be installed is left out.
# Inputs: the conformance corpus (../shared/corpus, or CORPUS_DIR), the
# breeze icon theme (ICON_DIR), one icon a thousand times, and generated
# documents: 20,000 rectangles and a sheet of 2,000 nested svg sprites.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-bench}"
peers_dir="$root/build-peers"
rounds="${ROUNDS:-3}"
corpus_dir="${CORPUS_DIR:-$root/../shared/corpus/w3c-svg11/svg}"
icon_dir="${ICON_DIR:-/usr/share/icons/breeze}"
log() { echo "peers: $*" >&2; }
mkdir -p "$peers_dir"

# --- the three programs
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVYR_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target vyr_peer_ours >/dev/null
ours="$build_dir/bin/vyr_peer_ours"

rsvg=""
if ! pkg-config --exists librsvg-2.0 && [[ $(id -u) == 0 ]]; then
  apt-get install -y librsvg2-dev >/dev/null 2>&1 || log "librsvg2-dev could not be installed"
fi
if pkg-config --exists librsvg-2.0; then
  # shellcheck disable=SC2046
  cc -O2 -o "$peers_dir/rsvg_parse" "$root/bench/peers/rsvg_parse.c" $(pkg-config --cflags --libs librsvg-2.0)
  rsvg="$peers_dir/rsvg_parse"
else
  log "librsvg left out"
fi

resvg=""
if command -v node >/dev/null && command -v npm >/dev/null; then
  if [[ ! -d "$peers_dir/node_modules/@resvg/resvg-js" ]]; then
    (cd "$peers_dir" && npm install --no-audit --no-fund --silent @resvg/resvg-js@2.6.2 >/dev/null 2>&1) ||
      log "@resvg/resvg-js could not be installed"
  fi
  [[ -d "$peers_dir/node_modules/@resvg/resvg-js" ]] && resvg=yes
fi
[[ -n "$resvg" ]] || log "resvg left out"

# --- the inputs, one list of paths each
lists="$peers_dir/lists"
mkdir -p "$lists"
inputs=()
add_input() { inputs+=("$1:$2"); }  # name:passes
if [[ -d "$corpus_dir" ]]; then
  find "$corpus_dir" -maxdepth 1 -name '*.svg' | sort >"$lists/corpus"
  add_input corpus 3
fi
if [[ -d "$icon_dir" ]]; then
  find "$icon_dir" -type f -name '*.svg' | sort >"$lists/breeze"
  add_input breeze 2
  icon="$(head -n 1 "$lists/breeze")"
  for _ in $(seq 1000); do echo "$icon"; done >"$lists/icon"
  add_input icon 5
fi
python3 - "$peers_dir" <<'PY'
import sys
out = sys.argv[1]
head = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="1000" height="1000">\n'
with open(out + '/rects.svg', 'w') as f:
    f.write(head)
    for i in range(20000):
        f.write(f'<rect x="{i % 1000}" y="{i // 1000 * 10}" width="{1 + i % 7}" height="{1 + i % 5}" fill="#{(i * 2654435761) % 0xffffff:06x}"/>\n')
    f.write('</svg>\n')
with open(out + '/sprites.svg', 'w') as f:
    f.write(head)
    for i in range(2000):
        f.write(f'<svg viewBox="0 0 10 10" x="{i % 100 * 10}" y="{i // 100 * 10}" width="10" height="10">'
                f'<path id="p{i}" d="M1 1h8v8h-8z"/><clipPath id="c{i}"><use xlink:href="#p{i}"/></clipPath>'
                f'<rect width="10" height="10" clip-path="url(#c{i})"/>')
        f.write(''.join(f'<path d="M{k % 9} {k // 3} l1 0 0 1z" fill="#00ff{k:02x}"/>' for k in range(20)))
        f.write('</svg>\n')
    f.write('</svg>\n')
PY
echo "$peers_dir/rects.svg" >"$lists/rects20k"
add_input rects20k 5
echo "$peers_dir/sprites.svg" >"$lists/sprites2k"
add_input sprites2k 5

# --- interleaved rounds; the best of each program
pin=()
command -v taskset >/dev/null && pin=(taskset -c "${PIN_CPU:-0}")
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
printf '%-10s %6s %10s %10s %10s %10s %9s %9s\n' input files ours_ms parse_ms rsvg_ms resvg_ms rsvg/ours resvg/ours
for entry in "${inputs[@]}"; do
  name="${entry%%:*}"
  passes="${entry##*:}"
  list="$lists/$name"
  best_ours="" best_parse="" best_rsvg="" best_resvg=""
  for _ in $(seq "$rounds"); do
    read -r t p _ < <("${pin[@]}" "$ours" "$list" "$passes")
    best_ours=$(min "$t" "$best_ours")
    best_parse=$(min "$p" "$best_parse")
    if [[ -n "$rsvg" ]]; then
      read -r t _ < <("${pin[@]}" "$rsvg" "$list" "$passes" 2>/dev/null)
      best_rsvg=$(min "$t" "$best_rsvg")
    fi
    if [[ -n "$resvg" ]]; then
      read -r t _ < <(RESVG_MODULES="$peers_dir" "${pin[@]}" node "$root/bench/peers/resvg_parse.mjs" "$list" "$passes")
      best_resvg=$(min "$t" "$best_resvg")
    fi
  done
  awk -v n="$name" -v f="$(wc -l <"$list")" -v o="$best_ours" -v p="$best_parse" -v r="${best_rsvg:-0}" \
      -v s="${best_resvg:-0}" 'BEGIN {
    printf "%-10s %6d %10.2f %10.2f %10.2f %10.2f %9.2f %9.2f\n", n, f, o * 1e3, p * 1e3, r * 1e3, s * 1e3,
           r / o, s / o }'
done
