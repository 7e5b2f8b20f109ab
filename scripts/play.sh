#!/usr/bin/env bash
# Installs what is missing, builds and starts Ninefold: in a window where there is a
# display, otherwise headless with the built-in bots playing and printing each result.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target ninefold
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/ninefold "$@"
else
  echo "No display found: running headless with the bots playing (--headless --autoplay)."
  exec build/release/ninefold --headless --autoplay --levels 9 "$@"
fi
