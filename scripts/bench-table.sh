#!/usr/bin/env bash
# Every speed figure of the game in one run: per level the software-GL window frames
# (two rasteriser threads) and the headless bot play, then the window campaign's swap
# intervals, level 8's growth with its opponents, start times and peak memory.
# Medians of ROUNDS runs (default 3); a shared machine moves single runs a lot.
#   bash scripts/bench-table.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
bin=build/release/ninefold
bench=build/release/bench/levels_bench
[[ -x $bin && -x $bench ]] || { echo "build first: cmake --build --preset release" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1

median() { sort -g | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print a[int((NR + 1) / 2)]}'; }
window() {  # level autoplay -> "p50 p95 p99" of one run
    LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 540x960x24" "$bin" --data-dir "$tmp/d$1" \
        --level "$1" --autoplay="$2" --bench-frames 600 2>/dev/null |
        sed -n 's/.*p50 \([0-9.]*\) ms, p95 \([0-9.]*\) ms, p99 \([0-9.]*\) ms.*/\1 \2 \3/p'
}

echo "headless levels (levels_bench, medians of its repetitions)..." >&2
"$bench" --benchmark_report_aggregates_only=true \
    --benchmark_format=json 2>/dev/null >"$tmp/levels.json"

printf '%-6s %-14s %10s %10s %10s | %8s %8s %8s\n' level name "p50 ms" "p99 ms" "game x" \
    "win p50" "win p95" "win p99"
for level in 1 2 3 4 5 6 7 8 9; do
    # the fall and boss levels' win bots leave them at once (the boss level then loads
    # level 1); their lose bots stay on the level
    mode=win; [[ $level == 5 || $level == 9 ]] && mode=lose
    : >"$tmp/w"
    for _ in $(seq "$rounds"); do window "$level" "$mode" >>"$tmp/w"; done
    read -r name p50 p99 gx < <(python3 - "$tmp/levels.json" "$level" <<'PY'
import json, sys
rows = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"]
row = rows[int(sys.argv[2]) - 1] if int(sys.argv[2]) <= len(rows) else None
if row is None:
    print("- - - -")
else:
    name = row["run_name"].split("/")[1]
    print(name, f'{row["p50_ms"]:.2f}', f'{row["p99_ms"]:.2f}', f'{row["game_x"]:.0f}')
PY
)
    printf '%-6s %-14s %10s %10s %10s | %8s %8s %8s\n' "$level" "$name" "$p50" "$p99" "$gx" \
        "$(cut -d' ' -f1 "$tmp/w" | median)" "$(cut -d' ' -f2 "$tmp/w" | median)" \
        "$(cut -d' ' -f3 "$tmp/w" | median)"
done

: >"$tmp/head"; : >"$tmp/rss_none"; : >"$tmp/rss_dummy"
for _ in $(seq "$rounds"); do
    /usr/bin/time -f %e -o "$tmp/t" "$bin" --headless --data-dir "$tmp/s" --level 1 \
        --seconds 0.02 >/dev/null 2>&1; cat "$tmp/t" >>"$tmp/head"
    for audio in none dummy; do  # no sound device, and a device that pulls the mix
        env $([[ $audio == dummy ]] && echo SDL_AUDIODRIVER=dummy) LP_NUM_THREADS=2 \
            xvfb-run -a -s "-screen 0 540x960x24" /usr/bin/time -f %M -o "$tmp/t" "$bin" \
            --data-dir "$tmp/s" --level 1 --autoplay --bench-frames 600 >/dev/null 2>&1
        awk '{print $1 / 1024}' "$tmp/t" >>"$tmp/rss_$audio"
    done
done
echo
# The whole nine-level campaign in the window as a player sees it: paced at 60 Hz, two
# rasteriser threads, a cold shader cache, counted from the buffer swaps (the window's
# own report at exit), boot and loads included.
rm -rf "$tmp/c"
MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 540x960x24" "$bin" \
    --data-dir "$tmp/c" --autoplay --levels 9 --seed 1 >/dev/null 2>&1 || true
grep -h 'frames shown' "$tmp/c/ninefold.log" | sed 's/.*\[window\] /campaign in the window (cold cache):           /'
grep -h 'longest swap intervals' "$tmp/c/ninefold.log" | sed 's/.*\[window\] /                                               /'
echo "level 8 frame by opponents (hunter_bench, headless, mean and p99):"
build/release/bench/hunter_bench --benchmark_min_time=1 2>/dev/null | awk '/BM_HunterFrame/ {
    for (i = 1; i <= NF; i++) if ($i ~ /^p99_ms=/) p = substr($i, 8);
    split($1, n, "/"); printf "    %4s opponents: mean %s %s, p99 %.2f ms\n", n[2], $2, $3, p }'
xvfb-run -a -s "-screen 0 540x960x24" tools/first_frame/first_frame.py -n "$rounds" "$bin" |
    sed 's/.*: exec to first frame median \([0-9]*\) ms.*/exec -> first window frame on screen:       \1 ms/'
# Level 1's whole window frame over a bare GL program drawing the same triangles, one
# draw per object (bench/bare_gl_bench.cpp); "match" is 1 when both drew the same objects.
: >"$tmp/bare"
for _ in $(seq "$rounds"); do
    LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 540x960x24" build/release/bench/bare_gl_bench 2>/dev/null |
        sed -n 's/.* bare_ms=\([0-9.]*\) .* game_ms=\([0-9.]*\) .* match=\([01]\) ratio=\([0-9.]*\).*/\4 \2 \1 \3/p' >>"$tmp/bare"
done
printf 'window frame vs bare GL, level 1:              %s x (%s ms over %s ms, match %s)\n' \
    "$(cut -d' ' -f1 "$tmp/bare" | median)" "$(cut -d' ' -f2 "$tmp/bare" | median)" \
    "$(cut -d' ' -f3 "$tmp/bare" | median)" "$(cut -d' ' -f4 "$tmp/bare" | sort | head -1)"
echo "headless exec -> level 1 built:                $(median <"$tmp/head") s"
echo "window peak RSS, level 1, no sound device:     $(median <"$tmp/rss_none") MB"
echo "window peak RSS, level 1, with a device:       $(median <"$tmp/rss_dummy") MB"
