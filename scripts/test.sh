#!/usr/bin/env bash
# Builds and runs every test: the release build (with the window frontend, whose smoke
# tests render offscreen or under Xvfb) and the address + undefined-behaviour sanitizer
# build (headless). Exits non-zero on the first failing suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
status=0

run_suite() {
  local preset=$1
  echo "=== ${preset}: configure and build ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: tests ==="
  local wrapper=()
  if [ "$preset" = release ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    wrapper=(xvfb-run -a -s "-screen 0 540x960x24")
  fi
  if ! "${wrapper[@]}" ctest --preset "$preset" -j "$jobs" --timeout 300; then
    status=1
  fi
}

run_suite release
run_suite asan
# The browser build and its test, only where their cache is already built (skipped at once
# otherwise): bash tests/web/run.sh makes the cache.
if ! bash tests/web/run.sh --if-cached; then
  status=1
fi
exit $status
