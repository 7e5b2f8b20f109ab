#!/usr/bin/env bash
# Builds and runs every test: the release build (with the window frontend, whose smoke
# tests render offscreen or under Xvfb), a short kill test, the address + undefined-
# behaviour sanitizer build (headless), the thread sanitizer over the engine and service
# suites, and the fuzz harnesses over their seed corpora. Exits non-zero if any failed.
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

# Seconds a step took, for the CI log: the whole run must stay well inside its budget.
timed() {
  local name=$1 began=$SECONDS
  shift
  if ! "$@"; then status=1; fi
  echo "=== ${name}: $((SECONDS - began)) s ==="
}

run_suite release
# About 30 SIGKILLs of autoplay runs with purchases: the store must survive each.
timed "kill test" env NINEFOLD_BIN=build/release/ninefold bash scripts/kill-test.sh 30 2
run_suite asan

# The thread sanitizer over the engine, service, shell and ad suites (worker threads, the
# dispatcher, the ad mailbox, the store); the stages' suites run in release and asan only.
tsan_suites() {
  local suites=(engine_tests sdk_tests shell_tests ads_tests) s
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target "${suites[@]}" || return 1
  for s in "${suites[@]}"; do
    TSAN_OPTIONS="halt_on_error=1" "build/tsan/tests/$s" --gtest_brief=1 || return 1
  done
}
timed "tsan: engine, sdk, shell and ads suites" tsan_suites

# Every fuzz harness once over its seed corpus: crashes found before stay mended.
timed "fuzz corpora" env FUZZ_JOBS="$jobs" bash scripts/fuzz.sh replay

# The browser build and its test, only where their cache is already built (skipped at once
# otherwise): bash tests/web/run.sh makes the cache.
if ! bash tests/web/run.sh --if-cached; then
  status=1
fi
exit $status
