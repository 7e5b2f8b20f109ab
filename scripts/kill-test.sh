#!/usr/bin/env bash
# Kills headless autoplay runs (with shop purchases) with SIGKILL at random moments, in
# several data folders at once, and checks after every kill that:
#   - the store opens and is not damaged (`ninefold prefs` exits 0 and leaves it as it is);
#   - no value is torn: the stored table is exactly the table at the end of one frame of
#     the killed run (its --trace lists every write with its frame), so a purchase's cash
#     and owned styles changed together or not at all;
#   - no character of the fall level's shelf is owned unpaid: a character the killed run
#     bought is in the table only together with the coins its purchase took off;
#   - the next run in that folder starts (its trace shows the boot scene, unless the kill
#     came within its first 1.5 s).
#
# Every other run starts on the fall level (--level 5), whose bot (with --shop) takes the
# menu's characters button to the shelf and buys the cheapest character the coins cover;
# those runs are killed within their first KILL_SHELF_MAX_MS, around the purchase. A folder
# that owns every character is set aside for a fresh one, so the purchases keep coming.
#
# usage: scripts/kill-test.sh N [FOLDERS]      N kills in all, FOLDERS at once (default 4)
# NINEFOLD_BIN picks the binary (default build/headless/ninefold); KILL_MAX_MS the latest
# kill moment after a start (default 4000), KILL_SHELF_MAX_MS that of the shelf runs
# (default 400). Exits non-zero on the first broken folder.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=${1:?usage: scripts/kill-test.sh N [FOLDERS]}
folders=${2:-4}
bin=${NINEFOLD_BIN:-build/headless/ninefold}
max_ms=${KILL_MAX_MS:-4000}
shelf_max_ms=${KILL_SHELF_MAX_MS:-400}
# The shelf's priced characters: their unlock keys (stages/fall/fall_characters.h, upper-cased).
characters="EMBER COMET NOVA FROST ONYX"
if [ ! -x "$bin" ]; then
  echo "kill-test: no binary at $bin (build it: cmake --preset headless && cmake --build build/headless)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ninefold-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The stored table, one "key = value" a line; empty when no store exists yet.
stored_table() {
  local dir=$1 out=$2
  if [ ! -e "$dir/prefs.sqlite3" ]; then
    : >"$out"
    return 0
  fi
  "$bin" prefs --data-dir "$dir" >"$out" 2>"$out.err"
}

# Is the table in $3 the table of $1 (before the run) after some whole frame of trace $2?
# Prints "ok", or "torn" with the table found.
one_frame_state() {
  awk '
    function same(   k) {
      for (k in st) if (!(k in after) || st[k] != after[k]) return 0
      for (k in after) if (!(k in st)) return 0
      return 1
    }
    function value_of(line,   at) { at = index(line, " = "); return substr(line, at + 3) }
    FILENAME == ARGV[1] { after[$1] = value_of($0); next }
    FILENAME == ARGV[2] { st[$1] = value_of($0); next }
    FILENAME == ARGV[3] { if ($3 != "store") next
                          if ($2 != frame) { if (same()) found = 1; frame = $2 }
                          st[$4] = value_of($0); next }
    END { if (same()) found = 1; print (found ? "ok" : "torn") }
  ' "$3" "$1" "$2"
}

# Does the table in $3 (after the run) own a character that the run of trace $2 bought from
# table $1 without the coins its purchase took off? A purchase is the character's flag
# write followed by the cash write of the same frame; the table must then be the table
# after some write at or past that cash write. Prints "ok", or "unpaid NAME".
owned_unpaid() {
  awk -v names="$characters" '
    function same(   k) {
      for (k in st) if (!(k in after) || st[k] != after[k]) return 0
      for (k in after) if (!(k in st)) return 0
      return 1
    }
    function value_of(line,   at) { at = index(line, " = "); return substr(line, at + 3) }
    BEGIN { n = split(names, list, " "); for (i = 1; i <= n; i++) priced[list[i]] = 1 }
    FILENAME == ARGV[1] { after[$1] = value_of($0); next }
    FILENAME == ARGV[2] { st[$1] = value_of($0); before[$1] = value_of($0); next }
    FILENAME == ARGV[3] { if ($3 != "store") next
                          w++; st[$4] = value_of($0)
                          if (($4 in priced) && value_of($0) == "1" && !($4 in bought)) { bought[$4] = w; frame_of[$4] = $2 }
                          if ($4 == "cash") for (c in bought) if (!(c in paid) && frame_of[c] == $2) paid[c] = w
                          if (same()) last = w
                          next }
    END { if (same()) last = w
          for (c in priced) {
            if (after[c] != "1" || before[c] == "1") continue
            if (!(c in bought) || !(c in paid) || last < paid[c]) { print "unpaid " c; exit }
          }
          print "ok" }
  ' "$3" "$1" "$2"
}

# Whether the table in $1 owns every priced character.
owns_all() {
  local c
  for c in $characters; do grep -qx "$c = 1" "$1" || return 1; done
}

worker() {
  local id=$1 count=$2
  local generation=1 dir="$work/folder$id.1" log="$work/worker$id.log"
  mkdir -p "$dir"
  local purchases=0 bought=0 early=0 i
  for ((i = 1; i <= count; i++)); do
    stored_table "$dir" "$dir/before" || { echo "folder $id kill $((i - 1)): the store does not open: $(cat "$dir/before.err")" >"$log"; return 1; }
    if owns_all "$dir/before"; then
      generation=$((generation + 1))
      dir="$work/folder$id.$generation"
      mkdir -p "$dir"
      : >"$dir/before"
    fi
    local seed=$((RANDOM * 32768 + RANDOM)) start=() window=$max_ms
    if ((i % 2 == 0)); then
      start=(--level 5)
      window=$shelf_max_ms
    fi
    "$bin" --headless --autoplay --shop "${start[@]}" --levels 100000 --seed "$seed" --trace --data-dir "$dir" \
      >"$dir/trace" 2>"$dir/err" &
    local pid=$!
    local ms=$((RANDOM % window + 20))
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if ! grep -q "Scene loaded: Boot" "$dir/trace"; then
      # A kill in the first moments may come before the boot scene; later, the run is stuck.
      if [ "$ms" -lt 1500 ]; then
        early=$((early + 1))
      else
        echo "folder $id kill $i (after ${ms} ms, seed $seed): the run did not start: $(head -c 2000 "$dir/err")" >"$log"
        return 1
      fi
    fi
    if ! stored_table "$dir" "$dir/after"; then
      echo "folder $id kill $i (after ${ms} ms, seed $seed): the store does not open: $(cat "$dir/after.err")" >"$log"
      return 1
    fi
    local unpaid
    unpaid=$(owned_unpaid "$dir/before" "$dir/trace" "$dir/after")
    if [ "$unpaid" != ok ]; then
      {
        echo "folder $id kill $i (after ${ms} ms, seed $seed): a character is owned and its price not paid ($unpaid):"
        cat "$dir/after"
      } >"$log"
      cp "$dir/trace" "$work/../ninefold-kill-unpaid-trace-$id" 2>/dev/null || true
      return 1
    fi
    if [ "$(one_frame_state "$dir/before" "$dir/trace" "$dir/after")" != ok ]; then
      {
        echo "folder $id kill $i (after ${ms} ms, seed $seed): the stored table is no frame's table:"
        cat "$dir/after"
      } >"$log"
      cp "$dir/trace" "$work/../ninefold-kill-torn-trace-$id" 2>/dev/null || true
      return 1
    fi
    if grep -qE " store morvek_3d_(my|current)_hair = " "$dir/trace"; then purchases=$((purchases + 1)); fi
    if grep -qE " store (${characters// /|}) = 1$" "$dir/trace"; then bought=$((bought + 1)); fi
  done
  echo "folder $id: $count kills, $purchases in a run that had bought or equipped a style, $bought in a run that had bought a character ($generation folders), $early before the boot scene" >"$log"
}

echo "kill-test: $kills kills over $folders folders, each at 20..$((max_ms + 20)) ms after a start ($bin)"
start=$(date +%s)
pids=()
for ((w = 1; w <= folders; w++)); do
  share=$((kills / folders + (w <= kills % folders ? 1 : 0)))
  [ "$share" -gt 0 ] || continue
  worker "$w" "$share" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
cat "$work"/worker*.log
echo "kill-test: $([ $status = 0 ] && echo passed || echo FAILED) in $(($(date +%s) - start)) s"
exit $status
