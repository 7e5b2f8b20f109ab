#!/usr/bin/env bash
# Builds the browser build's libraries into a cache outside the source tree:
#   Bullet and SQLite compiled for wasm from Debian's own source packages, the header
#   libraries (glm, fmt, spdlog, nlohmann-json, stb) copied as Debian ships them, and the
#   npm packages: the page's Recast/Detour (@recast-navigation/wasm, loaded beside the
#   game's module) and the browser test's puppeteer-core (driving the system Chromium).
# Usage: bash scripts/web-deps.sh          (idempotent; each part is skipped once built;
#        JOBS=N builds with N jobs, every core by default)
# The cache is $NINEFOLD_WEB_CACHE, else ~/.cache/ninefold-web.
set -euo pipefail

CACHE=${NINEFOLD_WEB_CACHE:-$HOME/.cache/ninefold-web}
PREFIX=$CACHE/prefix
SRC=$CACHE/src
JOBS=${JOBS:-$(nproc)}
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC"

need_pkg() {
  local missing=()
  for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  if ((${#missing[@]})); then
    echo "web-deps: installing ${missing[*]}"
    # Another install (an unattended upgrade, say) holding the lock is waited for, not
    # failed on; recommended packages are left out (most of the size, none of the use).
    apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}"
  fi
}
need_pkg emscripten chromium tcl dpkg-dev libglm-dev libfmt-dev libspdlog-dev nlohmann-json3-dev libstb-dev
command -v npm >/dev/null || { echo "web-deps: npm is missing (node 20 with npm)"; exit 1; }

# Threads (analytics writer, ad network worker) need the wasm threads model everywhere,
# so every library is compiled with -pthread too.
WASM_FLAGS="-O2 -pthread"

# Debian sources: enable deb-src once, then download and unpack with the package tools.
fetch_source() {  # fetch_source PKG -> prints the unpacked directory
  local pkg=$1
  local dir
  dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "${pkg}-*" | head -1)
  if [[ -z "$dir" ]]; then
    if ! grep -q 'deb-src' /etc/apt/sources.list.d/debian.sources 2>/dev/null; then
      sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
      apt-get -o DPkg::Lock::Timeout=900 update >/dev/null
    fi
    (cd "$SRC" && apt-get source --download-only "$pkg" >/dev/null &&
      dpkg-source -x "$(ls ${pkg}_*.dsc | head -1)" >/dev/null)
    dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "${pkg}-*" | head -1)
  fi
  echo "$dir"
}

# ---- header libraries, as Debian ships them ----
for d in glm fmt spdlog nlohmann stb; do
  [[ -d "$PREFIX/include/$d" ]] || cp -r "/usr/include/$d" "$PREFIX/include/$d"
done

# ---- Bullet ----
if [[ ! -f "$PREFIX/lib/libBulletDynamics.a" ]]; then
  dir=$(fetch_source bullet)
  echo "web-deps: building Bullet from $dir"
  emcmake cmake -S "$dir" -B "$SRC/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$WASM_FLAGS" -DCMAKE_CXX_FLAGS="$WASM_FLAGS" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >/dev/null
  cmake --build "$SRC/bullet-build" -j"$JOBS" --target BulletDynamics BulletCollision LinearMath
  find "$SRC/bullet-build" -name 'lib*.a' -exec cp {} "$PREFIX/lib/" \;
  # cmake --install stops at the targets left unbuilt: the headers are copied instead.
  (cd "$dir/src" && find . -name '*.h' -exec install -D -m644 {} "$PREFIX/include/bullet/{}" \;)
fi

# ---- SQLite ----
if [[ ! -f "$PREFIX/lib/libsqlite3.a" ]]; then
  dir=$(fetch_source sqlite3)
  echo "web-deps: building SQLite from $dir"
  # Debian's source has no amalgamation: generate it on the host.
  if [[ ! -f "$SRC/sqlite-amalgamation/sqlite3.c" ]]; then
    mkdir -p "$SRC/sqlite-host"
    (cd "$SRC/sqlite-host" && "$dir/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
    mkdir -p "$SRC/sqlite-amalgamation"
    cp "$SRC/sqlite-host/sqlite3.c" "$SRC/sqlite-host/sqlite3.h" "$SRC/sqlite-amalgamation/"
  fi
  emcc $WASM_FLAGS -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$SRC/sqlite-amalgamation/sqlite3.c" \
    -o "$SRC/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$SRC/sqlite3.o"
  cp "$SRC/sqlite-amalgamation/sqlite3.h" "$PREFIX/include/"
fi

# ---- npm: Recast/Detour for the page, puppeteer-core for the browser test ----
RECAST_VERSION=0.44.0
mkdir -p "$CACHE/npm"
(cd "$CACHE/npm" && [[ -f package.json ]] || echo '{"name":"ninefold-web-cache","private":true}' >package.json)
if [[ ! -d "$CACHE/npm/node_modules/puppeteer-core" ]]; then
  (cd "$CACHE/npm" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund \
    puppeteer-core >/dev/null)
fi
if [[ ! -f "$CACHE/npm/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm" ]]; then
  (cd "$CACHE/npm" && npm install --no-audit --no-fund "@recast-navigation/wasm@$RECAST_VERSION" >/dev/null)
fi

echo "web-deps: ready in $CACHE"
