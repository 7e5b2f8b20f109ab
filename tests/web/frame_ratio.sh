#!/usr/bin/env bash
# Level 1's frame time side by side: the native window under Xvfb (llvmpipe) and the
# browser page in headless Chromium (SwiftShader), taking turns over ROUNDS rounds
# (default 3) in one run, and the ratio of their median p50s (either side's p50 moves by
# 10-20 % from one run to the next on a shared machine). Needs build/release and build/web
# built. CHROMIUM_GL replaces Chromium's GL switches (default: SwiftShader through ANGLE;
# llvmpipe is "--use-gl=angle --use-angle=gles-egl --ignore-gpu-blocklist").
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${ROUNDS:-3}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
first_p50() { grep -oE 'p50 [0-9.]+' | head -1 | cut -d' ' -f2; }
natives=() webs=()
for ((i = 1; i <= rounds; i++)); do
  rm -rf "${data:?}"/*
  native=$(LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 540x960x24" build/release/ninefold --level 1 \
    --bench-frames 660 --ads nofill --seed 11 --data-dir "$data" | grep 'frontend bench')
  bench=$(node tests/web/bench.mjs build/web)
  web=$(grep 'web level 1' <<<"$bench")
  echo "round $i native: $native"
  echo "round $i web:    $web"
  grep 'load to first frame' <<<"$bench"
  natives+=("$(first_p50 <<<"$native")")
  webs+=("$(first_p50 <<<"$web")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
n=$(median "${natives[@]}")
w=$(median "${webs[@]}")
awk -v n="$n" -v w="$w" -v r="$rounds" -v ns="${natives[*]}" -v ws="${webs[*]}" 'BEGIN {
  printf "level 1 p50 frame time over %d rounds: web %s ms, native %s ms\n", r, ws, ns
  printf "medians: web %.2f ms / native %.2f ms = %.2fx\n", w, n, w / n }'
