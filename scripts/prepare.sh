#!/usr/bin/env bash
# Installe les paquets Debian qui manquent, puis configure et construit.
# Usage : prepare.sh [--tests] [options cmake...]
#   sans --tests : les deux programmes et leurs fichiers seulement, sans les tests ;
#   --tests      : tout, tests compris, avec ce qu'il faut pour les passer.
# Construit dans build/ à la racine, ou dans le dossier ECHECS_CONSTRUCTION.
# Sans apt-get, n'installe rien : dit en une ligne ce qu'il faut, et construit si tout est là.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
construction=${ECHECS_CONSTRUCTION:-$racine/build}
source "$racine/scripts/paquets.sh"

paquets=(g++ cmake make pkg-config
  libsdl1.2-compat-dev libsdl-ttf2.0-dev libsdl-image1.2-dev
  fonts-liberation)
tests=""
if [ "${1:-}" = "--tests" ]; then
  shift
  tests=oui
  # Tout programme qu'appellent les tests et qui manque à une Debian nue (minbase) : git et debootstrap
  # pour la machine neuve, man pour les pages de manuel, file, xmessage, xdpyinfo...
  paquets+=(libgtest-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick libx11-dev valgrind
    desktop-file-utils dpkg-dev file clang-tidy clang-format fonts-dejavu-core lintian appstream debootstrap
    git man-db)
fi

# Les modules pkg-config et la police que cherche CMakeLists.txt.
modules=(sdl SDL_ttf SDL_image)
dossiersPolice=(/usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2)
fichierPolice=LiberationSansNarrow-Regular.ttf

# Sans apt : on vérifie seulement ; ce qui manque est dit en une ligne, en français.
verifieSansApt() {
  local manquants=() m d police=""
  command -v cmake >/dev/null || manquants+=(cmake)
  command -v c++ >/dev/null || command -v g++ >/dev/null || manquants+=("compilateur C++")
  if command -v pkg-config >/dev/null; then
    for m in "${modules[@]}"; do pkg-config --exists "$m" || manquants+=("module $m"); done
  else
    manquants+=(pkg-config)
  fi
  for d in "${dossiersPolice[@]}"; do [ -f "$d/$fichierPolice" ] && police=oui; done
  # Ailleurs qu'en Debian, la police peut être donnée à CMake : -DECHECS_POLICE=fichier.
  for m in "$@"; do [[ $m == -DECHECS_POLICE=* ]] && [ -f "${m#*=}" ] && police=oui; done
  [ -n "$police" ] || manquants+=("police Liberation Sans Narrow")
  [ ${#manquants[@]} -gt 0 ] || return 0
  echo "prepare.sh : pas d'apt-get ici, rien n'est installé ; il faut un compilateur C++, cmake, pkg-config," \
    "les modules pkg-config sdl, SDL_ttf et SDL_image (SDL 1.2) et la police Liberation Sans Narrow" \
    "dans ${dossiersPolice[0]}/ ou donnée par -DECHECS_POLICE=fichier (paquets Debian : ${paquets[*]}) ; il manque : $(IFS=,; echo "${manquants[*]}" | sed 's/,/, /g')" >&2
  exit 1
}

if command -v apt-get >/dev/null && command -v dpkg-query >/dev/null; then
  installePaquets "${paquets[@]}"
else
  verifieSansApt "$@"
fi

options=()
cibles=()
if [ -n "$tests" ]; then
  options+=(-DECHECS_TESTS=ON)
elif [ ! -f "$construction/CMakeCache.txt" ]; then
  # Pour jouer : ni GoogleTest ni tests à construire. Un dossier déjà réglé garde son choix.
  options+=(-DECHECS_TESTS=OFF)
fi
if [ -z "$tests" ]; then
  # Les deux programmes et leurs fichiers, rien d'autre.
  cibles=(--target echecs essaiSprite)
fi

cmake -S "$racine" -B "$construction" "${options[@]}" "$@"
cmake --build "$construction" -j"$(nproc)" "${cibles[@]}"
