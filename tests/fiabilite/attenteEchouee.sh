#!/usr/bin/env bash
# Une attente d'événement en échec : chaque programme le dit en une ligne et s'arrête avec un statut
# non nul, au lieu de tourner à vide sur un vieil événement.
# Usage : attenteEchouee.sh REPERTOIRE_CONSTRUCTION BIBLIOTHEQUE_ATTENTE_ECHOUEE PROGRAMME...
repertoireConstruction=$(cd "$1" && pwd)
source "$(dirname "$0")/../fenetre/commun.sh"
bibliotheque=$(cheminAbsolu "$2")
shift 2

cd "$repertoireConstruction" || exit 1
for programme in "$@"; do
  nom=$(basename "$programme")
  SDL_VIDEODRIVER=dummy LD_PRELOAD="$bibliotheque" timeout 10 "$programme" \
    2>"$dossierTest/$nom.txt" </dev/null
  statut=$?
  verifie "$nom : statut 1, ni blocage ni plantage" 1 "$statut"
  verifie "$nom : une ligne qui dit l'attente impossible" "1 1" \
    "$(wc -l <"$dossierTest/$nom.txt") $(grep -c "attente d'un événement impossible : file d'événements perdue" "$dossierTest/$nom.txt")"
done

bilan
