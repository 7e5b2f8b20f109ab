#!/usr/bin/env bash
# Level 1's frame time side by side: the native window under Xvfb (llvmpipe) and the
# browser page in headless Chromium (SwiftShader), one after the other in one run, and
# their ratio. Needs build/release and build/web built.
set -euo pipefail
cd "$(dirname "$0")/../.."
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
native=$(LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 540x960x24" build/release/ninefold --level 1 \
  --bench-frames 660 --ads nofill --seed 11 --data-dir "$data" | grep 'frontend bench')
web=$(node tests/web/bench.mjs build/web)
echo "native: $native"
echo "web:    $web"
n=$(sed -E 's/.*p50 ([0-9.]+) ms.*/\1/' <<<"$native")
w=$(sed -E 's/.*p50 ([0-9.]+) ms.*/\1/' <<<"$web")
awk -v n="$n" -v w="$w" 'BEGIN { printf "level 1 p50 frame time: web %.2f ms / native %.2f ms = %.2fx\n", w, n, w / n }'
