#!/usr/bin/env bash
# Construit le jeu pour un navigateur (WebAssembly, Emscripten de Debian) : un dossier de fichiers
# statiques, la page index.html et ses scripts, echecs.js, echecs.wasm, echecs.data (images et police),
# la licence de la police, le manifeste, ses icônes et le travailleur hors ligne.
# Usage : web.sh [--sert [PORT]]
#   --sert : sert ensuite ce dossier sur 127.0.0.1 seulement (port 8017 par défaut) et en écrit l'adresse ;
#   ECHECS_SOURCES : archives des dépendances (par défaut ../shared/sources à côté du projet) ;
#   ECHECS_CONSTRUCTION_WEB : dossier de construction (par défaut build-web/), le site dans site/.
# Les archives sont vérifiées avant toute installation ; ce qui manque est installé avec apt ; les
# dépendances sont construites une fois (dependances/construit.sh web).
# Dernière ligne : le dossier du site. Statut 3 : archives des dépendances absentes (chacune dite).
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
construction=${ECHECS_CONSTRUCTION_WEB:-$racine/build-web}
sert=""
port=8017
if [ "${1:-}" = --sert ]; then
  sert=1
  port=${2:-$port}
elif [ $# -gt 0 ]; then
  echo "usage : $0 [--sert [PORT]]" >&2
  exit 2
fi
source "$racine/scripts/paquets.sh"
# L'Emscripten de Debian cherche ses modules de node et son python là.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3

debut=$SECONDS
# Les archives d'abord : sans elles, rien n'est installé.
statut=0
bash "$racine/dependances/construit.sh" web --verifie || statut=$?
[ "$statut" -eq 0 ] || exit "$statut"
installePaquets emscripten cmake make patch fonts-liberation python3 python3-fonttools >&2
prefixe=$(bash "$racine/dependances/construit.sh" web | tail -n 1)

police=$(policeDuJeu)
[ -n "$police" ] || { echo "web.sh : LiberationSansNarrow-Regular.ttf introuvable (paquet fonts-liberation)" >&2; exit 1; }

emcmake cmake -S "$racine/web" -B "$construction" -DECHECS_PREFIXE_WEB="$prefixe" -DECHECS_POLICE="$police" >/dev/null
nice cmake --build "$construction" -j"$(nproc)" --target site >&2
site=$construction/site
echo "Site construit en $((SECONDS - debut)) s dans $site" >&2

if [ -n "$sert" ]; then
  echo "Le jeu est servi à cette adresse (Ctrl+C arrête) :" >&2
  echo "http://127.0.0.1:$port/"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" >&2
fi
echo "$site"
