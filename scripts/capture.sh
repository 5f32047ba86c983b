#!/usr/bin/env bash
# Refait la capture du README : le vrai jeu sous un Xvfb à nous, position de départ, case e2 choisie.
# Usage : capture.sh [sortie.png]   (docs/echecs.png par défaut)
# Prépare et construit comme le test (prepare.sh --tests) : il lui faut Xvfb, xdotool, ImageMagick
# et les outils des tests en fenêtre.
set -uo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
sortie=${1:-$racine/docs/echecs.png}
construction=${ECHECS_CONSTRUCTION:-$racine/build}

bash "$racine/scripts/prepare.sh" --tests >/dev/null || exit 1

# Xvfb, lancement en fond, recherche de fenêtre, écran stable : les outils des tests en fenêtre.
repertoireConstruction=$construction
source "$racine/tests/fenetre/commun.sh"
demarreXvfb || exit 1
cd "$construction" || exit 1
lanceEnFond env -u SDL_VIDEODRIVER ./echecs
fenetre=$(chercheFenetre --pid "$pidLance") || exit 1

# e2 : colonne 4, ligne 6 ; le pointeur reste hors de l'échiquier, Xvfb ne le dessine pas.
xdotool mousemove --window "$fenetre" "$(xCase 4)" "$(yCase 6)" click 1
xdotool mousemove --window "$fenetre" 900 700
attendEcranStable "$dossierTest/ecran.png" || exit 1
fermeFenetre "$fenetre"
attendFin "$pidLance" 10

# Petite et stable : 128 couleurs sans tramage, sans date ni commentaire.
mkdir -p "$(dirname "$sortie")"
/usr/bin/convert "$dossierTest/ecran.png" -strip +dither -colors 128 -define png:compression-level=9 \
  -define png:exclude-chunk=all "png8:$sortie" || exit 1
echo "$sortie : $(stat -c %s "$sortie") octets"
