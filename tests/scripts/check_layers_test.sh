#!/usr/bin/env bash
# check_layers_test.sh CHECK: runs the layer check (scripts/check_layers.sh) over a small
# tree of empty headers, adding one file with one include or namespace per case, and fails
# when the check lets an upward include through, refuses an allowed one, or reports a
# refusal without the file and line.
set -uo pipefail
check=${1:?usage: check_layers_test.sh path/to/check_layers.sh}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# The check's interim entries (files judged as the layer they are moving to): "path layer".
declare -A interim=()
while read -r path layer; do
  interim[$path]=$layer
done < <(sed -n '/^interim=(/,/^)/p' "$check" | sed -n 's/^ *"\([^ "]*\) \([a-z]*\)"$/\1 \2/p')

# The headers the cases point at, and the files the interim entries name.
for f in "${!interim[@]}"; do
  mkdir -p "$tree/$(dirname "$f")"
  : > "$tree/$f"
done
for f in engine/engine.h engine/core/log.h engine/core/dispatcher.h engine/core/clock.h \
         engine/core/random.h engine/render/render.h engine/scene/game_object.h \
         engine/physics/physics_world.h engine/nav/navigation.h engine/store/sqlite_store.h engine/store/sqlite_handle.h \
         sdk/ads/ad_network.h scenes/kit/build.h shell/services.h shell/sibling.h \
         ads/ad_wiring.h stages/common/feedback.h stages/candy/candy_texts.h \
         stages/redlight/enemies.h frontend/window.h app/game_app.h; do
  mkdir -p "$tree/$(dirname "$f")"
  : > "$tree/$f"
done

failures=0
complain() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The tree as it stands: nothing in it includes anything.
out=$(bash "$check" "$tree" 2>&1) || complain "the bare tree is refused: $out"

# expect | file added | its third line ("interim": passes while the check lists the file,
# not run once it no longer does)
cases=(
  "pass|engine/scene/a.cpp|#include \"engine/core/log.h\""            # within the engine
  "fail|engine/scene/a.cpp|#include \"sdk/ads/ad_network.h\""         # the engine knows no service
  "fail|engine/scene/a.cpp|#include \"scenes/kit/build.h\""           # nor the kit
  "fail|engine/render/a.cpp|#include \"frontend/window.h\""           # nor the platform
  "pass|sdk/ads/a.cpp|#include \"engine/core/dispatcher.h\""          # the main-loop dispatcher
  "pass|sdk/ads/a.cpp|#include \"engine/core/clock.h\""               # the clock
  "pass|sdk/analytics/a.h|#include \"engine/core/log.h\""             # the log
  "pass|sdk/analytics/a.cpp|#include \"engine/store/sqlite_handle.h\"" # the owned SQLite handles
  "fail|sdk/analytics/a.cpp|#include \"engine/store/sqlite_store.h\""  # but not the engine's store
  "fail|sdk/ads/a.cpp|#include \"engine/core/random.h\""              # but nothing else of core
  "fail|sdk/ads/a.cpp|#include \"engine/scene/game_object.h\""        # nor the scene
  "fail|sdk/ads/a.cpp|#include \"shell/services.h\""                  # nor the game
  "pass|scenes/kit/a.cpp|#include \"engine/render/render.h\""         # the kit builds on the engine
  "fail|scenes/kit/a.cpp|#include \"sdk/ads/ad_network.h\""           # and on nothing else
  "fail|scenes/kit/a.cpp|#include \"shell/services.h\""
  "pass|shell/a.cpp|#include \"scenes/kit/build.h\""                  # the shell: kit, services,
  "pass|shell/a.cpp|#include \"sdk/ads/ad_network.h\""
  "pass|shell/a.cpp|#include \"ads/ad_wiring.h\""                     # ads beside it
  "pass|ads/a.cpp|#include \"shell/services.h\""
  "fail|shell/a.cpp|#include \"stages/candy/candy_texts.h\""          # never a stage's name
  "fail|shell/a.cpp|#include \"stages/common/feedback.h\""            # nor the stages' shared parts
  "fail|ads/a.cpp|#include \"app/game_app.h\""                        # nor the app
  "fail|shell/a.cpp|#include \"frontend/window.h\""                   # nor the platform
  "pass|stages/common/a.cpp|#include \"shell/services.h\""            # shared parts: the shell
  "fail|stages/common/a.cpp|#include \"stages/candy/candy_texts.h\""  # but no one stage
  "pass|stages/candy/a.cpp|#include \"stages/common/feedback.h\""     # a stage: the shared parts
  "pass|stages/candy/a.cpp|#include \"stages/candy/candy_texts.h\""   # and itself
  "fail|stages/redlight/a.cpp|#include \"stages/candy/candy_texts.h\"" # never another stage
  "fail|stages/candy/a.cpp|#include \"app/game_app.h\""
  "pass|frontend/a.cpp|#include \"engine/engine.h\""                  # the frame it steps
  "pass|frontend/a.cpp|#include \"engine/render/render.h\""           # the model it draws
  "pass|frontend/web/a.cpp|#include \"frontend/window.h\""
  "fail|frontend/a.cpp|#include \"engine/physics/physics_world.h\""   # not the simulation
  "fail|frontend/web/a.cpp|#include \"engine/nav/navigation.h\""      # navigation is the engine's
  "fail|frontend/web/a.cpp|#include \"engine/store/sqlite_store.h\""
  "fail|frontend/a.cpp|#include \"shell/services.h\""                 # wiring the game is the app's
  "fail|frontend/web/a.cpp|#include \"app/game_app.h\""
  "pass|app/a.cpp|#include \"stages/candy/candy_texts.h\""            # the app: everything
  "pass|app/web/web_main.cpp|#include \"shell/services.h\""           # the page's entry, moved
  "pass|engine/nav/navigation_web.cpp|#include \"engine/nav/navigation.h\"" # its backend, moved
  "interim|frontend/web/web_main.cpp|#include \"shell/services.h\""   # still at its old place
  "interim|frontend/web/navigation_straight.cpp|#include \"frontend/web/navigation_web.h\""
  "pass|shell/a.cpp|#include \"sibling.h\""                           # a file beside it
  "fail|shell/a.cpp|#include \"../stages/candy/candy_texts.h\""       # no way round the table
  "fail|shell/a.cpp|#include \"shell/../stages/candy/candy_texts.h\""
  "fail|shell/a.cpp|#include \"nowhere.h\""                           # a file that is not there
  "fail|shell/a.cpp|#  include \"stages/candy/candy_texts.h\""        # spacing changes nothing
  "pass|shell/a.cpp|// #include \"stages/candy/candy_texts.h\""       # a comment is not an include
  "fail|scenes/other/a.cpp|#include \"engine/engine.h\""              # a folder with no row
  "fail|shell/a.h|namespace redlight {"                               # a stage's type declared outside it
  "fail|stages/common/a.h|namespace redlight::detail {"
  "fail|stages/candy/a.h|namespace redlight {"
  "pass|stages/redlight/a.h|namespace redlight {"                     # within its own folder
  "pass|shell/a.h|namespace game {"
  "pass|app/a.cpp|namespace redlight {"
)

for row in "${cases[@]}"; do
  IFS='|' read -r expect file line <<<"$row"
  if [ "$expect" = interim ]; then
    [ -n "${interim[$file]:-}" ] || continue
    expect=pass
  fi
  mkdir -p "$tree/$(dirname "$file")"
  existed=0
  [ -e "$tree/$file" ] && existed=1
  printf '// a case\n\n%s\n' "$line" > "$tree/$file"
  out=$(bash "$check" "$tree" 2>&1)
  rc=$?
  if [ "$expect" = pass ] && [ $rc -ne 0 ]; then
    complain "$file with '$line' is refused: $out"
  elif [ "$expect" = fail ] && [ $rc -eq 0 ]; then
    complain "$file with '$line' is let through"
  elif [ "$expect" = fail ] && ! grep -q "^$file:3: " <<<"$out" && ! grep -q "^$file: " <<<"$out"; then
    complain "$file with '$line' is refused without its file and line: $out"
  fi
  if [ $existed -eq 1 ]; then : > "$tree/$file"; else rm -f "$tree/$file"; fi
  rmdir -p "$tree/$(dirname "$file")" 2>/dev/null || true
done

# A file of the interim list that has moved: the check asks for its entry to go.
for f in "${!interim[@]}"; do
  rm "$tree/$f"
  out=$(bash "$check" "$tree" 2>&1) && complain "the move of $f goes unnoticed"
  grep -q "$f has moved" <<<"$out" || complain "the moved interim file $f is not named: $out"
  : > "$tree/$f"
  break
done

if [ $failures -ne 0 ]; then
  echo "$failures case(s) of the layer check went wrong"
  exit 1
fi
echo "the layer check judged every case as the table says"
