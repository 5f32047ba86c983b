#!/usr/bin/env bash
# Signaux : Ctrl+C (SIGINT) et SIGTERM arrêtent le jeu et l'essai de sprite comme tout programme, en moins
# de 3 s, y compris pendant l'écran de fin du jeu. SDL_NO_SIGNAL_HANDLERS choisi par l'utilisateur est
# respecté : à 0, SDL fait du signal une demande de fermeture, le jeu finit en ordre, l'essai l'ignore.
# Usage : signaux.sh REPERTOIRE_CONSTRUCTION ECHECS ESSAI_SPRITE
if [ $# -ne 3 ]; then
  echo "usage : $0 REPERTOIRE_CONSTRUCTION ECHECS ESSAI_SPRITE" >&2
  exit 2
fi
repertoireConstruction=$(cd "$1" && pwd)
source "$(dirname "$0")/../fenetre/commun.sh"
echecs=$(cheminAbsolu "$2")
essaiSprite=$(cheminAbsolu "$3")

delaiSignal=3     # s pour s'arrêter après le signal
declare -A numero=([INT]=2 [TERM]=15)

# Lance $1 depuis le dossier de construction, avec la disposition ordinaire des signaux (un script lance
# ses tâches de fond en ignorant SIGINT, un terminal non), et attend sa fenêtre ; options d'env en $2.
lance() {
  local programme=$1 environnement=${2:-}
  (cd "$repertoireConstruction" && exec env --default-signal=INT,TERM $environnement "$programme" \
    2>>"$dossierTest/erreurs.txt" </dev/null) &
  pid=$!
  pidsAArreter+=("$pid")
  fenetre=$(chercheFenetre --pid "$pid")
}

# Envoie le signal $1 et vérifie le statut obtenu dans les temps : $2 (« signal » ou un statut).
signaleEtVerifie() {
  local signal=$1 attendu=$2 libelle=$3 statut
  kill -s "$signal" "$pid"
  kill -s CONT "$pid" 2>/dev/null   # suspendu par guetteEcran, il reçoit d'abord le signal ; sinon sans effet
  attendFin "$pid" "$delaiSignal"
  statut=$?
  [ "$attendu" = signal ] && attendu=$((128 + ${numero[$signal]}))
  verifie "$libelle : SIG$signal, fin en moins de $delaiSignal s, statut $attendu" "$attendu" "$statut"
}

demarreXvfb || exit 1
unset SDL_VIDEODRIVER SDL_NO_SIGNAL_HANDLERS

for signal in INT TERM; do
  lance "$echecs"
  verifie "echecs, SIG$signal : fenêtre ouverte" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
  signaleEtVerifie "$signal" signal "echecs"

  lance "$essaiSprite"
  verifie "essaiSprite, SIG$signal : fenêtre ouverte" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
  signaleEtVerifie "$signal" signal "essaiSprite"
done

# Pendant l'écran de fin (4 s sans lire d'événement) : f3 e5 g4 Dh4 a3 Dxe1, puis SIGTERM aussitôt.
lance "$echecs"
coup 5 6 5 5; coup 4 1 4 3; coup 6 6 6 4; coup 3 0 7 4; coup 0 6 0 5; coup 7 4 4 7
# Le coup gagnant reste 1 s, puis l'écran blanc de fin, 3 s : on guette a8 (une tour) blanche, le jeu
# suspendu à chaque capture ; il l'est encore quand le signal part, l'écran de fin ne peut donc pas être
# passé entre-temps. Relancé, il le reçoit avant toute autre chose.
a8Blanche() { [ "$(couleurPixel "$1" "$(xCase 0)" "$(yCase 0)")" = "255 255 255" ]; }
guetteEcran "$dossierTest/fin.png" root "$pid" 30 a8Blanche
verifie "echecs, roi pris : écran de fin (a8 blanche)" "255 255 255" \
  "$(couleurPixel "$dossierTest/fin.png" "$(xCase 0)" "$(yCase 0)")"
verifie "echecs, roi pris : encore en marche" oui "$(kill -0 "$pid" 2>/dev/null && echo oui || echo non)"
signaleEtVerifie TERM signal "echecs, écran de fin"

# L'utilisateur a choisi SDL_NO_SIGNAL_HANDLERS=0 : les gestionnaires de SDL restent.
lance "$echecs" SDL_NO_SIGNAL_HANDLERS=0
signaleEtVerifie TERM 0 "echecs, SDL_NO_SIGNAL_HANDLERS=0 : fin en ordre comme une demande de fermeture,"
lance "$essaiSprite" SDL_NO_SIGNAL_HANDLERS=0
kill -s TERM "$pid"
attendFin "$pid" "$delaiSignal"
verifie "essaiSprite, SDL_NO_SIGNAL_HANDLERS=0 : SIGTERM devenu demande de fermeture, ignorée" 124 $?
kill -s KILL "$pid"
attendFin "$pid" 5 2>/dev/null

bilan
