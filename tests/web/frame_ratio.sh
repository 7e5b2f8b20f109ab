#!/usr/bin/env bash
# Level 1's frame time side by side: the native window under Xvfb (llvmpipe) and the
# browser page in headless Chromium (SwiftShader), one after the other in one run, and
# their ratio. Needs build/release and build/web built. CHROMIUM_GL replaces Chromium's GL
# switches (default: SwiftShader through ANGLE; llvmpipe is "--use-gl=angle
# --use-angle=gles-egl --ignore-gpu-blocklist").
set -euo pipefail
cd "$(dirname "$0")/../.."
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
native=$(LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 540x960x24" build/release/ninefold --level 1 \
  --bench-frames 660 --ads nofill --seed 11 --data-dir "$data" | grep 'frontend bench')
bench=$(node tests/web/bench.mjs build/web)
web=$(grep 'web level 1' <<<"$bench")
echo "native: $native"
echo "web:    $web"
grep 'load to first frame' <<<"$bench"
first_p50() { grep -oE 'p50 [0-9.]+' | head -1 | cut -d' ' -f2; }
n=$(first_p50 <<<"$native")
w=$(first_p50 <<<"$web")
awk -v n="$n" -v w="$w" 'BEGIN { printf "level 1 p50 frame time: web %.2f ms / native %.2f ms = %.2fx\n", w, n, w / n }'
