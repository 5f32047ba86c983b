#!/usr/bin/env bash
# Au repos, chaque programme dort : sur 3 s sans geste, juste après son démarrage puis après des gestes
# (clics, touche tenue qui se répète, souris), ses fils ne se réveillent pas plus de deux fois en tout.
# Un compte de changements de contexte lus dans /proc, pas une mesure de temps.
# Usage : repos.sh REPERTOIRE_CONSTRUCTION ECHECS ESSAI_SPRITE
if [ $# -ne 3 ]; then
  echo "usage : $0 REPERTOIRE_CONSTRUCTION ECHECS ESSAI_SPRITE" >&2
  exit 2
fi
repertoireConstruction=$(cd "$1" && pwd)
source "$(dirname "$0")/commun.sh"
echecs=$(cheminAbsolu "$2")
essaiSprite=$(cheminAbsolu "$3")

dureeRepos=3      # s sans geste
reveilsPermis=2

# « oui » si le programme $1 ne s'est pas réveillé plus de reveilsPermis fois en dureeRepos s, une fois
# l'écran immobile ; sinon « non (N réveils) ».
dortAuRepos() {
  local nombre
  attendEcranStable "$dossierTest/stable.png" >/dev/null
  read -r nombre _ <<<"$(reveils "$1" "$dureeRepos")"
  if ! [[ $nombre =~ ^[0-9]+$ ]]; then
    echo "non (programme parti)"
  elif [ "$nombre" -le "$reveilsPermis" ]; then
    echo oui
  else
    echo "non ($nombre réveils)"
  fi
}

demarreXvfb || exit 1
unset SDL_VIDEODRIVER
cd "$repertoireConstruction" || exit 1

# 1. Le jeu : au départ ; puis e2 choisie, un coup, la souris promenée, une touche tenue.
lanceEnFond "$echecs" 2>"$dossierTest/erreurs-echecs.txt"
pid=$pidLance
fenetre=$(chercheFenetre --pid "$pid")
verifie "jeu : endormi au départ" oui "$(dortAuRepos "$pid")"
coup 4 6 4 4
xdotool mousemove --window "$fenetre" 700 300 sleep 0.05 mousemove --window "$fenetre" 900 600
timeout 10 xdotool windowfocus --sync "$fenetre" 2>/dev/null
xdotool keydown a sleep 0.3 keyup a
verifie "jeu : endormi après clics, souris et touche tenue" oui "$(dortAuRepos "$pid")"
touches "$fenetre" Escape
attendFin "$pid" 10
verifie "jeu : Échap, statut 0" 0 $?

# 2. L'essai de sprite : au départ ; puis une flèche tenue, qui le déplace à chaque répétition.
lanceEnFond "$essaiSprite" 2>"$dossierTest/erreurs-essaiSprite.txt"
pid=$pidLance
fenetre=$(chercheFenetre --pid "$pid")
verifie "essai de sprite : endormi au départ" oui "$(dortAuRepos "$pid")"
timeout 10 xdotool windowfocus --sync "$fenetre" 2>/dev/null
xdotool keydown Right sleep 0.3 keyup Right mousemove 10 10
verifie "essai de sprite : endormi après une flèche tenue" oui "$(dortAuRepos "$pid")"
touches "$fenetre" Escape
attendFin "$pid" 10
verifie "essai de sprite : Échap, statut 0" 0 $?

bilan
