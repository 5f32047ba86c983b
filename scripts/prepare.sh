#!/usr/bin/env bash
# Installe les paquets Debian qui manquent, puis configure et construit dans build/.
# Usage : prepare.sh [--tests] [options cmake...]
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)

paquets=(g++ cmake make pkg-config
  libsdl1.2-compat-dev libsdl-ttf2.0-dev libsdl-image1.2-dev
  fonts-liberation fonts-dejavu-core)
if [ "${1:-}" = "--tests" ]; then
  shift
  paquets+=(libgtest-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick libx11-dev valgrind
    desktop-file-utils dpkg-dev file clang-tidy)
fi

manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
  echo "Installation : ${manquants[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}" </dev/null
fi

cmake -S "$racine" -B "$racine/build" "$@"
cmake --build "$racine/build" -j"$(nproc)"
