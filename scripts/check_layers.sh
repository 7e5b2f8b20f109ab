#!/usr/bin/env bash
# check_layers.sh [ROOT]: reads every #include "…" in the source folders and fails, naming
# the file and line, on one that points up the layer table (the "Layers and folders" table
# of the architecture notes) or from one stage into another. Linking catches an upward
# call only in the lower layer's own test binary, and never a header-only name; this
# catches both; so does a file outside a stage that opens the stage's namespace (to forward-
# declare one of its types). Runs as a CTest test (tests/CMakeLists.txt), so `ctest` runs it.
#
#   engine/        engine/ only
#   sdk/           sdk/, and of the engine only its main-loop dispatcher, clock and log, and
#                  store/sqlite_handle.h (the owned SQLite handles every SQLite file shares)
#   scenes/kit/    engine/, scenes/kit/
#   shell/, ads/   engine/, sdk/, scenes/kit/, shell/, ads/
#   stages/common/ the above and stages/common/
#   stages/<s>/    the above and stages/<s>/, never another stage
#   frontend/      frontend/, and the engine parts a platform drives: engine/engine.h (the
#                  frame it steps), input/ (the events it feeds), render/, ui/, audio/ (the
#                  models it draws and plays), scene/ (the objects carrying them), core/log.h
#   app/           everything
# tests/ and bench/ may include everything and are not read. An include is written from
# the project root; one that names no folder of the table is read beside its file.
#
# bash and awk only (no python): a fresh CI image has both.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

folders=()
for d in engine sdk scenes shell ads stages frontend app; do
  [ -d "$d" ] && folders+=("$d")
done
if [ ${#folders[@]} -eq 0 ]; then
  echo "check_layers: no source folder under $(pwd)" >&2
  exit 2
fi

# Files that still sit where the layout had them before a move, judged as the layer they
# are moving to, until the move lands: the path, then the layer it is judged as. When a
# file has moved, the check fails until its entry here is deleted.
interim=()

mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || { echo "check_layers: no source files under $(pwd)" >&2; exit 2; }

# The stages, by folder: a file outside a stage that opens its namespace (to forward-
# declare one of its types) names the stage as surely as an include does.
stages=" "
if [ -d stages ]; then
  for d in stages/*/; do
    d=${d%/}; d=${d#stages/}
    [ "$d" = common ] || stages+="$d "
  done
fi

interim_list=$(IFS=';'; echo "${interim[*]}")
awk -v interim="$interim_list" -v stages="$stages" '
function layer_of(path,    n, p) {
    if (path in moved) return moved[path]
    n = split(path, p, "/")
    if (p[1] == "engine" || p[1] == "sdk" || p[1] == "frontend" || p[1] == "app") return p[1]
    if (p[1] == "shell" || p[1] == "ads") return "shell"
    if (p[1] == "scenes" && n > 2 && p[2] == "kit") return "kit"
    if (p[1] == "stages" && n > 2) return p[2] == "common" ? "common" : "stage:" p[2]
    return ""
}
# The layers each layer may include besides itself, as the table gives them (sdk/ and
# scenes/kit/ are siblings: neither may include the other). The own folder of each stage and
# the engine parts open to sdk/ and frontend/ are judged in allowed().
function below(l) {
    if (l == "engine") return ""
    if (l == "sdk") return " engine "
    if (l == "kit") return " engine "
    if (l == "shell") return " engine sdk kit "
    if (l == "common") return " engine sdk kit shell "
    if (l ~ /^stage:/) return " engine sdk kit shell common "
    if (l == "frontend") return " engine "
    return ""
}
function describe(l) {
    if (l == "engine") return "engine/ may include only engine/"
    if (l == "sdk") return "sdk/ may include only sdk/, engine/core/dispatcher.h, clock.h and log.h, and engine/store/sqlite_handle.h"
    if (l == "kit") return "scenes/kit/ may include only engine/ and scenes/kit/"
    if (l == "shell") return "shell/ and ads/ may include only engine/, sdk/, scenes/kit/, shell/ and ads/ (a stage reaches the shell through Gamemanager::hooks)"
    if (l == "common") return "stages/common/ may include only engine/, sdk/, scenes/kit/, shell/, ads/ and stages/common/"
    if (l ~ /^stage:/) return "a stage may include only engine/, sdk/, scenes/kit/, shell/, ads/, stages/common/ and its own folder (move what two stages share to stages/common/)"
    if (l == "frontend") return "frontend/ may include only frontend/ and of the engine engine.h, core/log.h, input/, render/, ui/, audio/ and scene/ (wiring the game belongs in app/)"
    return ""
}
function frontend_may(target) {
    return target == "engine/engine.h" || target == "engine/core/log.h" ||
           target ~ /^engine\/(input|render|ui|audio|scene)\//
}
function allowed(from, to, target) {
    if (from == "app" || from == to) return 1
    if (index(below(from), " " to " ") == 0) return 0
    if (from == "sdk")
        return target == "engine/core/dispatcher.h" || target == "engine/core/clock.h" || target == "engine/core/log.h" ||
               target == "engine/store/sqlite_handle.h"
    if (from == "frontend") return frontend_may(target)
    return 1
}
# dir/a/../b -> dir/b
function normalise(path,    n, p, out, k, i) {
    n = split(path, p, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (p[i] == "" || p[i] == ".") continue
        if (p[i] == "..") { if (k > 0) k--; continue }
        out[++k] = p[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
}
function exists(path,    line, r) {
    r = (getline line < path)
    close(path)
    return r >= 0
}
function fail(msg) {
    print FILENAME ":" FNR ": " msg
    bad++
}
BEGIN {
    n = split(interim, rows, ";")
    for (i = 1; i <= n; i++) {
        if (split(rows[i], f, " ") != 2) continue
        moved[f[1]] = f[2]
        if (!exists(f[1])) {
            print "scripts/check_layers.sh: " f[1] " has moved: delete its entry from the interim list"
            bad++
        }
    }
}
FNR == 1 {
    from = layer_of(FILENAME)
    if (from == "") {
        print FILENAME ": its folder has no row in the layer table: add the row (and a rule here) first"
        bad++
    }
    dir = FILENAME
    sub(/\/[^\/]*$/, "", dir)
}
from != "" && from != "app" && /^[ \t]*namespace[ \t]+[A-Za-z_][A-Za-z_0-9]*([ \t]*[{:]|[ \t]*$)/ {
    name = $0
    sub(/^[ \t]*namespace[ \t]+/, "", name)
    sub(/[^A-Za-z_0-9].*$/, "", name)
    if (index(stages, " " name " ") && from != "stage:" name)
        fail("opens namespace " name ", the " name " stage: " describe(from))
}
from != "" && /^[ \t]*#[ \t]*include[ \t]*"/ {
    line = $0
    sub(/^[^"]*"/, "", line)
    if (line !~ /"/) { fail("an include without its closing quote"); next }
    sub(/".*$/, "", line)
    # Written from the root (any ".." taken out, so none leads round the table), or else
    # a file beside this one.
    target = normalise(line)
    to = layer_of(target)
    if (to == "") {
        target = normalise(dir "/" line)
        to = layer_of(target)
        if (!exists(target) || to == "") {
            fail("includes \"" line "\", which names no file of the source folders: write includes from the project root (engine/..., shell/...)")
            next
        }
    }
    if (!allowed(from, to, target))
        fail("includes \"" line "\": " describe(from))
}
END {
    if (bad) {
        print "check_layers: " bad " line(s) against the layer table"
        exit 1
    }
}' "${files[@]}"
