#!/usr/bin/env bash
# The libFuzzer harnesses of tests/fuzz (clang 14, address + undefined sanitizers).
#
#   scripts/fuzz.sh replay                  run every harness once over its seed corpus (CI)
#   scripts/fuzz.sh SECONDS [HARNESS...]    fuzz each harness (default: all) for SECONDS,
#                                           printing executions a second; new inputs go to
#                                           build/fuzz/corpus/<harness>, crashes beside them
#
# Harnesses: remote_config comma_list input_script recording store level_map http_answer runner_track. A crash found stops
# the run with the input's file name; add it to tests/fuzz/corpus/<harness>/ with the mend.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:?usage: scripts/fuzz.sh replay | SECONDS [HARNESS...]}
shift
all=(remote_config comma_list input_script recording store level_map http_answer runner_track)
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=("${all[@]}")

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-$(nproc)}"
bin=build/fuzz/tests/fuzz

status=0
for h in "${harnesses[@]}"; do
  seeds=tests/fuzz/corpus/$h
  if [ "$mode" = replay ]; then
    # Every seed file once: a regression check, seconds at most.
    if ! "$bin/fuzz_$h" "$seeds"/* >"build/fuzz/replay-$h.log" 2>&1; then
      echo "fuzz replay $h: FAILED (build/fuzz/replay-$h.log)"
      status=1
    else
      echo "fuzz replay $h: $(ls "$seeds" | wc -l) seeds ok"
    fi
    continue
  fi
  work=build/fuzz/corpus/$h
  mkdir -p "$work"
  if ! "$bin/fuzz_$h" "$work" "$seeds" -max_total_time="$mode" -print_final_stats=1 \
      -artifact_prefix="build/fuzz/$h-" >"build/fuzz/fuzz-$h.log" 2>&1; then
    echo "fuzz $h: FOUND A FAILURE: $(grep -o "build/fuzz/$h-[a-z]*-[0-9a-f]*" "build/fuzz/fuzz-$h.log" | head -1)"
    status=1
  fi
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "build/fuzz/fuzz-$h.log")
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "build/fuzz/fuzz-$h.log")
  echo "fuzz $h: ${runs:-?} executions in $mode s, ${rate:-?} a second, corpus $(ls "$work" | wc -l) inputs"
done
exit $status
