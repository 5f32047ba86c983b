#!/usr/bin/env bash
# Un réveil de l'attente qui arrive au serveur X après la fenêtre détruite (LD_PRELOAD) : après Échap ou
# la demande de fermeture, chaque programme s'arrête quand même avec le statut 0, sans rien sur stderr.
# Usage : reveilTardif.sh REPERTOIRE_CONSTRUCTION BIBLIOTHEQUE_REVEIL_TARDIF ECHECS ESSAI_SPRITE
repertoireConstruction=$(cd "$1" && pwd)
source "$(dirname "$0")/../fenetre/commun.sh"
bibliotheque=$(cheminAbsolu "$2")
echecs=$(cheminAbsolu "$3")
essaiSprite=$(cheminAbsolu "$4")

# Programme, puis ce qui l'arrête : Échap, ou la demande de fermeture (l'essai de sprite n'en fait rien).
cas=("$echecs Échap" "$echecs fermeture" "$essaiSprite Échap")

demarreXvfb || exit 1
unset SDL_VIDEODRIVER
cd "$repertoireConstruction" || exit 1
for un in "${cas[@]}"; do
  programme=${un% *}
  arret=${un##* }
  libelle="$(basename "$programme"), $arret"
  lanceEnFond env LD_PRELOAD="$bibliotheque" "$programme" 2>"$dossierTest/erreurs.txt" </dev/null
  pid=$pidLance
  fenetre=$(chercheFenetre --pid "$pid")
  verifie "$libelle : fenêtre ouverte" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
  case $arret in
    Échap) touches "$fenetre" Escape ;;
    fermeture) fermeFenetre "$fenetre" ;;
  esac
  attendFin "$pid" 10
  verifie "$libelle : statut 0" 0 "$?"
  verifie "$libelle : rien sur stderr" "" "$(cat "$dossierTest/erreurs.txt")"
done

bilan
