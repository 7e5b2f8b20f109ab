#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Ninefold need.
# Does nothing when everything is already there, so it is safe to call on every build.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core libbullet-dev librecast-dev
  libsqlite3-dev libspdlog-dev libfmt-dev nlohmann-json3-dev libglm-dev
  libcpp-httplib-dev libcurl4-openssl-dev xvfb xauth libgl1-mesa-dri libegl-mesa0 sqlite3
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
