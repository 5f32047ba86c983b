#!/usr/bin/env bash
# Une rafale de mouvements de souris au rythme d'une vraie souris (250, un toutes les 8 ms), plus vite que
# la boucle du jeu n'en prend, puis un clic ou une touche : il n'est pas perdu. Le jeu choisit la case,
# puis joue le coup ; l'essai de sprite se déplace, puis s'arrête sur Échap. Sous Xvfb, avec une borne
# large : on vérifie que rien ne se perd, pas la vitesse.
# Usage : rafaleSouris.sh REPERTOIRE_CONSTRUCTION ECHECS ESSAI_SPRITE
if [ $# -ne 3 ]; then
  echo "usage : $0 REPERTOIRE_CONSTRUCTION ECHECS ESSAI_SPRITE" >&2
  exit 2
fi
repertoireConstruction=$(cd "$1" && pwd)
source "$(dirname "$0")/commun.sh"
echecs=$(cheminAbsolu "$2")
essaiSprite=$(cheminAbsolu "$3")

mouvements=250
intervalle=0.008      # s entre deux mouvements : une souris ordinaire en envoie 125 par seconde
delaiReaction=5       # s : au-delà, le clic ou la touche est tenu pour perdu

# La rafale, en une seule commande xdotool ; dans la fenêtre $1 si elle est donnée.
rafale() {
  local args=() i cible=()
  [ -n "${1:-}" ] && cible=(--window "$1")
  for ((i = 0; i < mouvements; i++)); do
    args+=(mousemove "${cible[@]}" $((20 + i * 37 % 600)) $((100 + i * 53 % 600)) sleep "$intervalle")
  done
  xdotool "${args[@]}"
}

# Image de la case (colonne, ligne) du jeu dans la capture $1, écrite dans $2.
decoupeCase() {
  "$convertir" "$1" -crop "80x80+$((80 * $3))+$((80 * $4 + 80))" +repage -alpha off "png24:$2"
}

# Attend au plus delaiReaction s que la case (colonne $2, ligne $3) de l'écran soit égale (« egale ») ou
# différente (« differente ») de l'image $4 ; écrit « oui » ou « non ».
attendCase() {
  local sens=$1 colonne=$2 ligne=$3 reference=$4 fin=$((SECONDS + delaiReaction)) ecarts
  while [ $SECONDS -le $fin ]; do
    captureEcran "$dossierTest/ecran.png"
    decoupeCase "$dossierTest/ecran.png" "$dossierTest/case.png" "$colonne" "$ligne"
    ecarts=$(pixelsDifferents "$dossierTest/case.png" "$reference")
    if { [ "$sens" = egale ] && [ "$ecarts" = 0 ]; } || { [ "$sens" = differente ] && [ "$ecarts" != 0 ]; }; then
      echo oui
      return
    fi
    sleep 0.1
  done
  echo non
}

demarreXvfb || exit 1
unset SDL_VIDEODRIVER
cd "$repertoireConstruction" || exit 1

# 1. Le jeu : rafale puis clic gauche sur e2, rafale puis clic droit sur e4.
lanceEnFond "$echecs" 2>"$dossierTest/erreurs-echecs.txt"
pid=$pidLance
fenetre=$(chercheFenetre --pid "$pid")
xdotool mousemove --window "$fenetre" 900 600
attendEcranStable "$dossierTest/depart.png"
decoupeCase "$dossierTest/depart.png" "$dossierTest/e2-depart.png" 4 6
"$convertir" caseBlanche.bmp \( piecePionBlanc.bmp -transparent '#ff00ff' \) -composite -alpha off \
  "png24:$dossierTest/e4-attendu.png"

rafale "$fenetre"
xdotool mousemove --window "$fenetre" "$(xCase 4)" "$(yCase 6)" click 1
verifie "jeu : clic gauche après la rafale, e2 choisie" oui "$(attendCase differente 4 6 "$dossierTest/e2-depart.png")"
rafale "$fenetre"
xdotool mousemove --window "$fenetre" "$(xCase 4)" "$(yCase 4)" click 3
verifie "jeu : clic droit après la rafale, le pion est en e4" oui "$(attendCase egale 4 4 "$dossierTest/e4-attendu.png")"
touches "$fenetre" Escape
attendFin "$pid" "$delaiReaction"
verifie "jeu : Échap après tout cela, statut 0" 0 $?

# 2. L'essai de sprite, plein écran : rafale puis flèche droite, rafale puis Échap.
lanceEnFond "$essaiSprite" 2>"$dossierTest/erreurs-essaiSprite.txt"
pid=$pidLance
fenetre=$(chercheFenetre --pid "$pid")
xdotool mousemove 900 600
attendEcranStable "$dossierTest/sprite-depart.png"
read -r x0 y0 _ _ <<<"$(boiteNonBlanche "$dossierTest/sprite-depart.png")"

rafale
touches "$fenetre" Right
fin=$((SECONDS + delaiReaction))
x=$x0
y=$y0
while [ $SECONDS -le $fin ] && [ "$x" = "$x0" ]; do
  sleep 0.1
  captureEcran "$dossierTest/sprite.png"
  read -r x y _ _ <<<"$(boiteNonBlanche "$dossierTest/sprite.png")"
done
# Une répétition de la touche sous charge peut ajouter un pas : seul compte qu'il y en ait.
verifie "essai de sprite : flèche droite après la rafale, le sprite va à droite" oui \
  "$([ "$x" -gt "$x0" ] && [ "$y" = "$y0" ] && echo oui || echo "non ($x0, $y0) -> ($x, $y)")"
rafale
touches "$fenetre" Escape
attendFin "$pid" "$delaiReaction"
verifie "essai de sprite : Échap après la rafale, statut 0" 0 $?

bilan
