#!/usr/bin/env bash
# Construit une seule fois la pile des dépendances d'une cible (windows, web) depuis les archives du
# manifeste, dans un cache hors du clone, et écrit son préfixe d'installation sur la dernière ligne.
# Usage : construit.sh CIBLE [--verifie]
#   --verifie : vérifie seulement les archives, sans rien construire ;
#   ECHECS_SOURCES : dossier des archives (par défaut ../shared/sources à côté du projet) ;
#   XDG_CACHE_HOME : le cache est sous ${XDG_CACHE_HOME:-~/.cache}/echecs/.
# La recette de la cible est dans dependances/CIBLE.sh : une fonction construitPile.
# Statut : 0 prêt ; 3 archives absentes (chacune dite, avec son origine) ; 1 sinon.
set -euo pipefail
ici=$(cd "$(dirname "$0")" && pwd)
racine=$(dirname "$ici")
cible=${1:?usage : construit.sh CIBLE}
recette=$ici/$cible.sh
[ -f "$recette" ] || { echo "construit.sh : cible inconnue « $cible »" >&2; exit 1; }
sources=${ECHECS_SOURCES:-$racine/../shared/sources}
manifeste=$ici/manifeste.tsv

# Chaque archive du manifeste : présente, puis de la bonne empreinte.
verifieSources() {
  local fichier origine empreinte absents=0 obtenue
  while IFS=$'\t' read -r fichier origine empreinte; do
    [[ -z $fichier || $fichier == \#* ]] && continue
    if [ ! -f "$sources/$fichier" ]; then
      echo "construit.sh : archive absente : $sources/$fichier (origine : $origine)" >&2
      absents=1
      continue
    fi
    obtenue=$(sha256sum "$sources/$fichier" | cut -d' ' -f1)
    if [ "$obtenue" != "$empreinte" ]; then
      echo "construit.sh : $fichier refusée : sha256 $obtenue au lieu de $empreinte" >&2
      exit 1
    fi
  done <"$manifeste"
  [ "$absents" -eq 0 ] || exit 3
}

# Le cache change avec le manifeste, la recette et ses correctifs : ce qui fait la pile.
cleCache() {
  {
    cat "$manifeste" "$recette"
    if [ -d "$ici/correctifs/$cible" ]; then
      find "$ici/correctifs/$cible" -type f | LC_ALL=C sort | xargs cat
    fi
  } | sha256sum | cut -c1-16
}

# Déballe l'archive du manifeste dont le nom commence par $1 dans le dossier de travail ; écrit son dossier.
deballe() {
  local fichier
  fichier=$(awk -F'\t' -v debut="$1" 'index($1, debut) == 1 { print $1; exit }' "$manifeste")
  [ -n "$fichier" ] || { echo "construit.sh : « $1 » n'est pas au manifeste" >&2; return 1; }
  tar -xzf "$sources/$fichier" -C "$travail"
  echo "$travail/${fichier%.tar.gz}"
}

verifieSources
[ "${2:-}" = --verifie ] && exit 0
cache=${XDG_CACHE_HOME:-$HOME/.cache}/echecs
dossier=$cache/$cible-$(cleCache)
prefixe=$dossier/prefixe
mkdir -p "$cache"
# Une seule construction à la fois par cible ; les suivantes trouvent la pile faite.
exec 9>"$cache/$cible.verrou"
flock 9
if [ ! -f "$dossier/fini" ]; then
  echo "Construction des dépendances ($cible) dans $dossier : plusieurs minutes la première fois" >&2
  rm -rf "$dossier"
  travail=$dossier/travail
  mkdir -p "$travail" "$prefixe"
  debut=$SECONDS
  # La recette dans un bash à part : « set -e » y vaut, ce qu'un appel suivi de || empêcherait ici.
  export racine sources manifeste prefixe travail
  export -f deballe
  nice bash -euxo pipefail -c 'source "$1"; construitPile' construit "$recette" >"$dossier/journal.txt" 2>&1 || {
    echo "construit.sh : échec de la construction ($cible) ; fin du journal $dossier/journal.txt :" >&2
    tail -n 30 "$dossier/journal.txt" >&2
    exit 1
  }
  rm -rf "$travail"
  # Les piles d'un manifeste ou d'une recette d'avant ne serviront plus.
  for ancien in "$cache/$cible"-*; do
    [ "$ancien" = "$dossier" ] || rm -rf "$ancien"
  done
  echo "$((SECONDS - debut))" >"$dossier/duree"
  touch "$dossier/fini"
  echo "Dépendances ($cible) construites en $((SECONDS - debut)) s" >&2
fi
echo "$prefixe"
