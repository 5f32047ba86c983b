#!/usr/bin/env bash
# Construit le générateur d'images, le lance, puis range le résultat dans assets/.
# Usage : outils/genereImages.sh [police.ttf]
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
police=${1:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
convertir=/usr/bin/convert   # ImageMagick

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

# Construction hors de CMake : les images produites sont versionnées.
g++ -std=c++17 -O2 -Wall -Wextra -o "$travail/generateurImages" \
  "$racine/outils/generateurImages.cpp" \
  $(pkg-config --cflags SDL_ttf 2>/dev/null || sdl-config --cflags) \
  $(pkg-config --libs SDL_ttf 2>/dev/null || echo "-lSDL_ttf $(sdl-config --libs)")

mkdir -p "$travail/sortie"
"$travail/generateurImages" "$travail/sortie" "$police"

assets="$racine/assets"
mkdir -p "$assets/icones"
cp "$travail"/sortie/case*.bmp "$travail"/sortie/piece*.bmp "$assets/"

# Cases en JPEG pour l'essai de sprite.
for c in caseBlanche caseNoire; do
  "$convertir" "$travail/sortie/$c.bmp" -strip -quality 95 -sampling-factor 1x1 "$assets/$c.jpg"
done
# Sprite en PNG 24 bits : sans perte, le bleu reste exact.
"$convertir" "$travail/sortie/sprite.bmp" -strip PNG24:"$assets/sprite.png"
# Icônes avec transparence.
for n in 16 32 48 64 128 256; do
  "$convertir" "$travail/sortie/icone-$n.pam" -strip PNG32:"$assets/icones/echecs-$n.png"
done
echo "Images écrites dans $assets"

# Contrôle : les images se chargent comme dans les programmes, sans frange.
g++ -std=c++17 -O2 -Wall -Wextra -o "$travail/verifieImages" "$racine/outils/verifieImages.cpp" \
  $(pkg-config --cflags --libs SDL_image 2>/dev/null || echo "$(sdl-config --cflags) -lSDL_image $(sdl-config --libs)")
"$travail/verifieImages" "$assets"
