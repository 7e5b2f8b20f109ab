#!/usr/bin/env bash
# Screenshots of every level at its start, middle and end, as a player sees them in the
# window (540 x 960 under Xvfb), with the built-in bots playing. The moments come from a
# headless run of the same level and seed: the level's start event, half-way to its
# result, and a moment after the result panel shows.
#   bash tools/shots/level_shots.sh OUT_DIR [win|lose] [SEED]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:?usage: level_shots.sh OUT_DIR [win|lose] [SEED]}
mode=${2:-win}
seed=${3:-1}
bin=build/release/ninefold
[[ -x $bin ]] || { echo "build first: cmake --build --preset release" >&2; exit 1; }
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for level in 1 2 3 4 5 6 7 8 9; do
    "$bin" --headless --level "$level" --autoplay="$mode" --levels 1 --seed "$seed" --trace \
        --data-dir "$tmp/h$level" >"$tmp/t$level" 2>/dev/null || true
    start=$(awk -v l="$level" '$3 == "event" && $4 == "Level_" l "_Start" {print $1; exit}' "$tmp/t$level")
    # The result: the level's win or fail event, else (the fall level's own panel) the
    # last line of the run.
    end=$(awk -v l="$level" '$3 == "event" && ($4 == "Level_" l "_Win" || $4 == "Level_" l "_Fail") {print $1; exit}' "$tmp/t$level")
    [[ -n $end ]] || end=$(tail -1 "$tmp/t$level" | cut -d' ' -f1)
    [[ -n $start ]] || start=1.0
    for moment in start middle end; do
        case $moment in
            start) at=$(awk -v s="$start" 'BEGIN {print s + 0.4}') ;;
            middle) at=$(awk -v s="$start" -v e="$end" 'BEGIN {print (s + e) / 2}') ;;
            end) at=$(awk -v e="$end" 'BEGIN {print e + 0.3}') ;;
        esac
        LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 540x960x24" "$bin" --level "$level" --autoplay="$mode" \
            --seed "$seed" --data-dir "$tmp/w$level$moment" --screenshot "$out/l${level}_${mode}_$moment.png" \
            --at "$at" >/dev/null 2>&1 || echo "level $level $moment ($at s): no screenshot" >&2
    done
    echo "level $level: start $start s, result $end s"
done
