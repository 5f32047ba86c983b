#!/usr/bin/env bash
# Construit les deux programmes pour Windows 64 bits (MinGW-w64), puis le zip et l'installateur.
# Usage : windows.sh
#   ECHECS_SOURCES : archives des dépendances (par défaut ../shared/sources à côté du projet) ;
#   ECHECS_CONSTRUCTION_WINDOWS : dossier de construction (par défaut build-windows/).
# Installe ce qui manque avec apt, construit les dépendances une fois (dependances/construit.sh),
# puis les programmes. Dernière ligne : le dossier où sont echecs.exe, le zip et l'installateur.
# Statut 3 : archives des dépendances absentes (chacune dite, avec son origine).
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
construction=${ECHECS_CONSTRUCTION_WINDOWS:-$racine/build-windows}
source "$racine/scripts/paquets.sh"

# Sans les archives des dépendances, rien à installer ni à construire.
statut=0
bash "$racine/dependances/construit.sh" windows --verifie || statut=$?
[ "$statut" -eq 0 ] || exit "$statut"

installePaquets cmake make pkg-config g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 libz-mingw-w64-dev \
  nasm nsis icoutils fonts-liberation >&2

prefixe=$(bash "$racine/dependances/construit.sh" windows | tail -n 1) || statut=$?
[ "$statut" -eq 0 ] || exit "$statut"

police=$(policeDuJeu)

cmake -S "$racine" -B "$construction" -DCMAKE_TOOLCHAIN_FILE="$racine/windows/mingw-w64.cmake" \
  -DECHECS_PREFIXE_WINDOWS="$prefixe" -DCMAKE_BUILD_TYPE=Release -DECHECS_TESTS=OFF \
  -DECHECS_POLICE="$police" >&2
cmake --build "$construction" -j"$(nproc)" --target echecs essaiSprite >&2
(cd "$construction" && cpack >&2)
echo "$construction"
