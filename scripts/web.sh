#!/usr/bin/env bash
# Builds the browser page (WebAssembly + WebGL 2) and serves it on 127.0.0.1, printing
# the address. The wasm libraries are built once into a cache (scripts/web-deps.sh).
# Usage: bash scripts/web.sh [PORT]      (default 8080; taken: the next free one)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-$(nproc)}" --target ninefold_web
exec node tests/web/serve.mjs build/web "${1:-8080}"
