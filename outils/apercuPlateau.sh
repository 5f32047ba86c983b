#!/usr/bin/env bash
# Compose un aperçu du plateau en position de départ (magenta remplacé par la case).
# Usage : outils/apercuPlateau.sh [sortie.png]
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
sortie=${1:-/tmp/apercuPlateau.png}
convertir=/usr/bin/convert
a="$racine/assets"
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

rangee=(Tour Cavalier Fou Dame Roi Fou Cavalier Tour)
piece() {  # ligne colonne -> nom de fichier ou rien
  local l=$1 c=$2
  case $l in
    0) echo "piece${rangee[$c]}Noir" ;;
    1) echo piecePionNoir ;;
    6) echo piecePionBlanc ;;
    7) echo "piece${rangee[$c]}Blanc" ;;
  esac
}
for l in 0 1 2 3 4 5 6 7; do
  cases=()
  for c in 0 1 2 3 4 5 6 7; do
    fond=$a/caseBlanche.bmp
    (( (l + c) % 2 )) && fond=$a/caseNoire.bmp
    f="$travail/c$l$c.png"
    p=$(piece $l $c)
    if [ -n "$p" ]; then
      "$convertir" "$fond" \( "$a/$p.bmp" -transparent '#FF00FF' \) -composite "$f"
    else
      "$convertir" "$fond" "$f"
    fi
    # Deux cases sélectionnées pour juger le calque (blend à 50 %).
    if [ "$l$c" = "64" ] || [ "$l$c" = "76" ] || [ "$l$c" = "44" ]; then
      "$convertir" "$f" "$a/caseSelectionnee.bmp" -compose blend -define compose:args=50 -composite "$f"
    fi
    cases+=("$f")
  done
  "$convertir" "${cases[@]}" +append "$travail/r$l.png"
done
"$convertir" "$travail"/r{0..7}.png -append "$sortie"
echo "$sortie"
