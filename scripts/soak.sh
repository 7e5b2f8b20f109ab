#!/usr/bin/env bash
# Random-input sessions: a monkey that taps, holds and slides anywhere on the screen
# (start controls, the shop, result panels, ad cards and their close controls, and the
# developer's banner button, which a --dev run has) at random moments, on every level in
# turn, headless. Each session must end by its time limit with
# exit 0, within a wall-clock cap (a hang counts as stuck), with no crash and no error line
# other than a close-ad or a tap of a named control (shop, result panels) that found
# nothing to act on: the monkey does not look first, so those end the run with exit 1.
#
# usage: scripts/soak.sh SESSIONS [PARALLEL] [GAME_SECONDS] [FIRST]
#        (defaults: 4 at once, 25 s, numbered from 1; a session's number picks its level,
#        seed and monkey script, so a later batch starts where the last one ended)
# NINEFOLD_BIN picks the binary (default build/headless/ninefold). Prints how many
# sessions reached a level result (win or fail) and how many bought or equipped a style.
set -euo pipefail
cd "$(dirname "$0")/.."

sessions=${1:?usage: scripts/soak.sh SESSIONS [PARALLEL] [GAME_SECONDS] [FIRST]}
parallel=${2:-4}
seconds=${3:-25}
first=${4:-1}
bin=${NINEFOLD_BIN:-build/headless/ninefold}
cap=$((seconds * 2 + 30))  # wall-clock seconds: far beyond any healthy headless session
if [ ! -x "$bin" ]; then
  echo "soak: no binary at $bin (build it: cmake --preset headless && cmake --build build/headless)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ninefold-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The build's level list, as the refusal of a level it does not have names it.
levels=$({ "$bin" --headless --level 999999 --seconds 1 --data-dir "$work/probe" 2>&1 || true; } |
         sed -n 's/.*(levels:\(.*\))/\1/p')
[ -n "$levels" ] || { echo "soak: cannot read the level list" >&2; exit 2; }
read -r -a level_list <<<"$levels"

# A random script of presses, slides, holds, releases and ad closes over the session.
monkey_script() {
  awk -v seed="$1" -v seconds="$seconds" 'BEGIN {
    srand(seed); t = 0
    n_named = split("ShopButton HairSlot0 HairSlot3 HairSlot7 BuyButton EquipButton GetByAdButton ShopBack " \
                    "NextButton RetryButton MuteButton BannerButton StartButton", named, " ")
    # Half the sessions go to the shop first (any press on the menu starts the level):
    # a style, then buy, equip or unlock it by an advertisement, pressing about in there.
    if (rand() < 0.5) {
      printf "wait %.3f\ntap ShopButton\nwait 0.7\ntap HairSlot%d\nwait 0.7\n", 0.8 + rand(), int(rand() * 9)
      split("BuyButton EquipButton GetByAdButton", act, " ")
      printf "tap %s\nwait %.3f\n", act[1 + int(rand() * 3)], 0.5 + rand() * 2
      for (k = 0; k < int(rand() * 3); k++) printf "close-ad\nwait 0.5\n"
      printf "tap ShopBack\nwait 0.7\n"; t += 6
    }
    while (t < seconds) {
      r = rand(); x = int(rand() * 1080); y = int(rand() * 1920)
      if (r < 0.08) { print "close-ad" }
      else if (r < 0.2) { print "tap " named[1 + int(rand() * n_named)] }
      else if (r < 0.55) { printf "press %d %d\nwait %.3f\nrelease\n", x, y, rand() * 0.2; t += 0.1 }
      else if (r < 0.8) {
        printf "press %d %d\n", x, y
        for (k = 0; k < 1 + int(rand() * 6); k++) {
          x = int(rand() * 1080); y = int(rand() * 1920)
          printf "wait %.3f\nmove %d %d\n", rand() * 0.3, x, y; t += 0.15
        }
        print "release"
      } else { printf "press %d %d\nwait %.3f\nrelease\n", x, y, rand() * 3; t += 1.5 }
      w = rand() * 1.2; printf "wait %.3f\n", w; t += w
    }
  }'
}

session() {
  local n=$1 dir="$work/s$1"
  mkdir -p "$dir"
  local level=${level_list[$((n % ${#level_list[@]}))]}
  local seed=$((n * 7919 + 17))
  monkey_script "$seed" >"$dir/input.txt"
  local status=0
  timeout -s KILL "$cap" "$bin" --headless --dev --level "$level" --seconds "$seconds" --seed "$seed" \
    --input "$dir/input.txt" --trace --data-dir "$dir" >"$dir/trace" 2>"$dir/err" || status=$?
  local verdict=ok
  local unexpected
  unexpected=$(grep -vE "no advertisement on screen to close|no visible control named|found no visible control" \
               "$dir/err" || true)
  if [ "$status" = 137 ]; then verdict="stuck (no end within ${cap} s)"
  elif [ "$status" -ge 128 ]; then verdict="crashed (status $status)"
  elif [ "$status" != 0 ] && { [ "$status" != 1 ] || [ -n "$unexpected" ]; }; then verdict="exit $status"
  elif [ -n "$unexpected" ]; then verdict="error line"
  fi
  local result=0 shop=0
  grep -qE " event Level_[0-9]+_(Win|Fail)" "$dir/trace" && result=1
  grep -qE " store morvek_3d_(my|current)_hair = | event Buy_Item" "$dir/trace" && shop=1
  if [ "$verdict" = ok ]; then
    echo "$n ok $result $shop"
    rm -rf "$dir"
  else
    echo "$n FAILED $result $shop level $level seed $seed: $verdict: $(echo "$unexpected" | head -c 600 | tr '\n' ' ')"
  fi
}
export -f session monkey_script
export work bin seconds cap levels
start=$(date +%s)
seq "$first" $((first + sessions - 1)) | xargs -P "$parallel" -I{} bash -c 'read -r -a level_list <<<"$levels"; session {}' >"$work/results"
end=$(date +%s)
failed=$(grep -c " FAILED " "$work/results" || true)
results=$(awk '{s += $3} END {print s + 0}' "$work/results")
shops=$(awk '{s += $4} END {print s + 0}' "$work/results")
grep " FAILED " "$work/results" | head -20 || true
echo "soak: $sessions sessions of ${seconds} s on levels ${levels# }: $failed failed; $results reached a level result, $shops bought or equipped a style; $((end - start)) s wall"
[ "$failed" = 0 ]
