#!/usr/bin/env bash
# Un réveil de l'attente qui arrive au serveur X après la fenêtre détruite (LD_PRELOAD) : après Échap,
# chaque programme s'arrête quand même avec le statut 0 et n'écrit rien sur stderr.
# Usage : reveilTardif.sh REPERTOIRE_CONSTRUCTION BIBLIOTHEQUE_REVEIL_TARDIF PROGRAMME...
repertoireConstruction=$(cd "$1" && pwd)
source "$(dirname "$0")/../fenetre/commun.sh"
bibliotheque=$(cheminAbsolu "$2")
shift 2

demarreXvfb || exit 1
unset SDL_VIDEODRIVER
cd "$repertoireConstruction" || exit 1
for programme in "$@"; do
  nom=$(basename "$programme")
  lanceEnFond env LD_PRELOAD="$bibliotheque" "$programme" 2>"$dossierTest/$nom.txt" </dev/null
  pid=$pidLance
  fenetre=$(chercheFenetre --pid "$pid")
  verifie "$nom : fenêtre ouverte" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
  touches "$fenetre" Escape
  attendFin "$pid" 10
  verifie "$nom : Échap, statut 0" 0 "$?"
  verifie "$nom : rien sur stderr" "" "$(cat "$dossierTest/$nom.txt")"
done

bilan
