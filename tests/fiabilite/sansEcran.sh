#!/usr/bin/env bash
# Sans écran : chaque programme le dit en une ligne, avec la raison de SDL, et ne met DISPLAY en cause
# que s'il n'est pas défini. Un serveur X qui refuse un instant ses connexions (comme juste après un
# client plein écran tué) ne le fait pas renoncer : il réessaie. Les refus viennent d'une bibliothèque
# chargée par LD_PRELOAD (affichageRefuse.cpp).
# Usage : sansEcran.sh REPERTOIRE_CONSTRUCTION BIBLIOTHEQUE_AFFICHAGE_REFUSE ECHECS ESSAI_SPRITE
if [ $# -ne 4 ]; then
  echo "usage : $0 REPERTOIRE_CONSTRUCTION BIBLIOTHEQUE_AFFICHAGE_REFUSE ECHECS ESSAI_SPRITE" >&2
  exit 2
fi
repertoireConstruction=$(cd "$1" && pwd)
# shellcheck source=../fenetre/commun.sh
source "$(dirname "$0")/../fenetre/commun.sh"
refus=$(cheminAbsolu "$2")
programmes=("$(cheminAbsolu "$3")" "$(cheminAbsolu "$4")")

declare -A intitule=([echecs]="aucun écran disponible" [essaiSprite]="aucun affichage disponible")

demarreXvfb || exit 1
vivant=$DISPLAY
# Un numéro d'affichage où aucun serveur n'écoute.
for numero in $(seq 141 199); do
  [ -e "/tmp/.X$numero-lock" ] || [ -e "/tmp/.X11-unix/X$numero" ] || { injoignable=":$numero"; break; }
done

# Lance le programme $1 sans pilote choisi, l'environnement en plus dans la suite ; stderr dans $sortie.
lanceSansPilote() {
  local programme=$1
  shift
  (cd "$repertoireConstruction" && exec env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$@" \
    timeout 20 "$programme" 2>"$sortie" </dev/null)
}

# Cas où le programme renonce : libellé | environnement | raison attendue (expression régulière).
casSansEcran=(
  "DISPLAY non défini|-u DISPLAY|DISPLAY non défini"
  "DISPLAY injoignable ($injoignable)|DISPLAY=$injoignable|SDL n'ouvre pas l'affichage « $injoignable » \(.+\)"
  "serveur X qui refuse toujours|DISPLAY=$vivant LD_PRELOAD=$refus AFFICHAGE_REFUSE=1000|SDL n'ouvre pas l'affichage « $vivant » \(.+\)"
)

for programme in "${programmes[@]}"; do
  nom=$(basename "$programme")
  for cas in "${casSansEcran[@]}"; do
    IFS='|' read -r libelle environnement raison <<<"$cas"
    sortie="$dossierTest/$nom-${libelle%% *}.txt"
    # shellcheck disable=SC2086 # l'environnement est une liste de mots
    lanceSansPilote "$programme" $environnement
    verifie "$nom, $libelle : statut 1" 1 $?
    verifie "$nom, $libelle : la ligne dit « ${intitule[$nom]} » et pourquoi" 1 \
      "$(grep -Ecx "$nom : ${intitule[$nom]} : $raison" "$sortie")"
    if [ "$raison" != "DISPLAY non défini" ]; then
      verifie "$nom, $libelle : DISPLAY n'est pas mis en cause" 0 "$(grep -c "DISPLAY" "$sortie")"
    fi
  done

  # Les deux premières connexions refusées font manquer à SDL son premier essai sur X11 :
  # le programme réessaie et ouvre sa fenêtre.
  sortie="$dossierTest/$nom-refusUnInstant.txt"
  (cd "$repertoireConstruction" && exec env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY LD_PRELOAD="$refus" \
    AFFICHAGE_REFUSE=2 "$programme" 2>"$sortie" </dev/null) &
  pid=$!
  pidsAArreter+=("$pid")
  fenetre=$(chercheFenetre --pid "$pid")
  verifie "$nom, serveur X qui refuse un instant : fenêtre ouverte" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
  kill -s TERM "$pid"
  attendFin "$pid" 5
  verifie "$nom, serveur X qui refuse un instant : aucune ligne du programme" 0 "$(grep -c "^$nom :" "$sortie")"
done

bilan
