#!/usr/bin/env bash
# The browser test from scratch: the wasm libraries (once, into the cache), the web
# build, the navigation glue's test in node, then tests/web/web_test.mjs and
# tests/web/phone_test.mjs in headless Chromium, and tests/web/trace_test.mjs (a seeded
# campaign in the page against build/release/ninefold; skipped without that build).
# Usage: bash tests/web/run.sh [--if-cached] [--shots DIR]
#   --if-cached: skip (exit 0 at once) unless the cache, emscripten and Chromium are all
#                already there: what CI uses, so a machine without them loses no time.
set -euo pipefail
cd "$(dirname "$0")/../.."
CACHE=${NINEFOLD_WEB_CACHE:-$HOME/.cache/ninefold-web}
if [[ "${1:-}" == "--if-cached" ]]; then
  shift
  if [[ ! -f "$CACHE/prefix/lib/libsqlite3.a" || ! -f "$CACHE/prefix/lib/libBulletDynamics.a" ||
        ! -d "$CACHE/npm/node_modules/puppeteer-core" ||
        ! -f "$CACHE/npm/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm" ]] || ! command -v emcc >/dev/null ||
     ! command -v chromium >/dev/null; then
    echo "=== web: skipped (no wasm cache in $CACHE; bash tests/web/run.sh builds it) ==="
    exit 0
  fi
else
  bash scripts/web-deps.sh
fi
echo "=== web: configure and build ==="
cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-4}" --target ninefold_web
echo "=== web: navigation glue on the npm Recast/Detour (node) ==="
node tests/web/navigation_test.mjs build/web
echo "=== web: browser test ==="
node tests/web/web_test.mjs build/web "$@"
echo "=== web: as a phone (failures shown, compressed, offline) ==="
node tests/web/phone_test.mjs build/web
echo "=== web: a seeded campaign's trace, page against the native build ==="
exec node tests/web/trace_test.mjs build/web build/release/ninefold
