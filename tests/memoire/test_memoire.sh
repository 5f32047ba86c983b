#!/usr/bin/env bash
# Mémoire des vrais programmes sous valgrind memcheck, en vraie fenêtre sous Xvfb.
# Usage : test_memoire.sh REPERTOIRE_DE_CONSTRUCTION MODE PROGRAMME [BIBLIOTHEQUE_DE_FUITE]
#   echecs       une partie entière pilotée par xdotool : faux clics, coups, roi pris, écran de fin ;
#   essaiSprite  quelques flèches puis Échap ;
#   fuite        le jeu avec une image, un texte et une police jamais rendus (LD_PRELOAD) :
#                valgrind, avec nos suppressions, doit les signaler tous les trois.
# Aucune erreur de valgrind, statut 0 ; les attentes sont longues (valgrind ralentit tout) mais bornées.
if [ $# -lt 3 ]; then
  echo "usage : $0 REPERTOIRE_DE_CONSTRUCTION echecs|essaiSprite|fuite PROGRAMME [BIBLIOTHEQUE]" >&2
  exit 2
fi
repertoireConstruction=$1
mode=$2
programme=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
bibliothequeFuite=${4:+$(cd "$(dirname "$4")" && pwd)/$(basename "$4")}
suppressions=$(cd "$(dirname "$0")/.." && pwd)/valgrind.supp
pauseClic=0.1    # sous valgrind, le jeu va bien moins vite
source "$(dirname "$0")/../fenetre/commun.sh"

# Sous valgrind, démarrer prend des secondes et chaque image bien plus qu'à l'ordinaire.
delaiFenetre=180
delaiStable=180
delaiFin=300

cd "$repertoireConstruction" || exit 1
demarreXvfb || exit 1
unset SDL_VIDEODRIVER

# Lance le programme sous memcheck ; un journal par processus dans le dossier de test.
lanceSousValgrind() {
  lanceEnFond env ${prechargement:+LD_PRELOAD="$prechargement"} valgrind --tool=memcheck --error-exitcode=99 \
    --leak-check=full --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
    --track-origins=yes --keep-debuginfo=yes --child-silent-after-fork=yes --gen-suppressions=all \
    --suppressions="$suppressions" --log-file="$dossierTest/valgrind.%p.log" \
    "$programme" 2>"$dossierTest/erreurs.txt"
  pid=$pidLance
  journal="$dossierTest/valgrind.$pid.log"
  fenetre=$(chercheFenetre --pid "$pid")
  verifie "fenêtre ouverte sous valgrind" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
}

# Attend la fin du programme, puis vérifie son statut et le bilan de valgrind ; montre le journal sinon.
verifieValgrind() {
  local statut attendu=${1:-0}
  attendFin "$pid" "$delaiFin"
  statut=$?
  verifie "statut du programme sous valgrind" "$attendu" "$statut"
  if [ "$attendu" = 0 ]; then
    verifie "valgrind : aucune erreur" oui \
      "$(grep -q 'ERROR SUMMARY: 0 errors from 0 contexts' "$journal" && echo oui || echo non)"
    verifie "valgrind : rien de perdu" oui \
      "$(grep -Eq 'definitely lost: 0 bytes in 0 blocks|All heap blocks were freed' "$journal" && echo oui || echo non)"
    if [ "$rates" -ne 0 ]; then
      echo "--- journal de valgrind ($journal)"
      cat "$journal"
    fi
  fi
}

# Répète une commande de vérification jusqu'à ce qu'elle écrive $2, au plus $1 s ; écrit la dernière réponse.
attendsQue() {
  local delai=$1 attendu=$2 fin reponse
  shift 2
  fin=$((SECONDS + delai))
  while :; do
    reponse=$("$@")
    if [ "$reponse" = "$attendu" ] || [ $SECONDS -gt "$fin" ]; then
      echo "$reponse"
      return
    fi
    sleep 1
  done
}

# Pixels qui diffèrent entre la case (colonne, ligne) de l'écran et une pièce sur une case.
ecartCase() {   # colonne ligne image_de_case image_de_piece
  local capture="$dossierTest/case.png"
  captureEcran "$capture" || { echo "capture impossible"; return; }
  "$convertir" "$capture" -crop "80x80+$((80 * $1))+$((80 * $2 + 80))" +repage -alpha off "png24:$dossierTest/caseEcran.png"
  "$convertir" "$3" \( "$4" -transparent '#ff00ff' \) -composite -alpha off "png24:$dossierTest/caseAttendue.png"
  "$comparer" -metric AE "$dossierTest/caseEcran.png" "$dossierTest/caseAttendue.png" null: 2>&1
}

# Vérifie qu'aucun motif fun: des suppressions ne désigne une fonction de nos programmes,
# et que tout motif obj: désigne une bibliothèque du système.
verifieSuppressions() {
  local symboles motif symbole couvert="" lignes
  symboles=$(for binaire in "$programme" "$repertoireConstruction/essaiSprite"; do
      [ -f "$binaire" ] && nm --defined-only "$binaire" && nm -C --defined-only "$binaire"
    done 2>/dev/null \
    | awk 'NF >= 3 { $1 = ""; $2 = ""; sub(/^  /, ""); print }' | sort -u)
  verifie "symboles de nos programmes lus" oui "$([ "$(wc -l <<<"$symboles")" -gt 20 ] && echo oui || echo non)"
  while read -r motif; do
    while read -r symbole; do
      # shellcheck disable=SC2053
      [[ $symbole == $motif ]] && couvert+="$motif ($symbole) "
    done <<<"$symboles"
  done < <(sed -n 's/^ *fun://p' "$suppressions")
  verifie "aucune suppression ne nomme une fonction du jeu" "" "$couvert"
  lignes=$(grep -E '^ *(obj:|\.\.\.)' "$suppressions" | grep -Ev '^ *obj:/usr/lib/' | tr '\n' ' ')
  verifie "suppressions : seulement des bibliothèques de /usr/lib, aucun « ... »" "" "$lignes"
}

# Cadres de la pile d'allocation des blocs « definitely lost » du journal, un enregistrement par ligne.
pertesDefinitives() {
  awk '/are definitely lost in loss record/ { dans = 1; ligne = ""; next }
       dans && /^==[0-9]+== *$/ { print ligne; dans = 0; next }
       dans { ligne = ligne " " $0 }' "$journal"
}

case $mode in
echecs)
  lanceSousValgrind
  xdotool mousemove --window "$fenetre" 900 600
  attendEcranStable "$dossierTest/depart.png"
  verifie "la tour blanche en a1 au départ" 0 \
    "$(attendsQue "$delaiStable" 0 ecartCase 0 7 caseNoire.bmp pieceTourBlanc.bmp)"

  # Faux clics : clic droit sans choix, clics hors de l'échiquier et dans la bande du haut,
  # pièce du camp qui n'a pas le trait, coup refusé par la règle, autres boutons, molette, touches.
  clic 3 "$(xCase 4)" "$(yCase 4)"
  clic 1 900 400
  clic 3 900 400
  clic 1 "$(xCase 4)" "$(yCase 6)"; clic 3 800 700
  clic 1 "$(xCase 4)" "$(yCase 1)"; clic 3 "$(xCase 4)" "$(yCase 3)"
  clic 1 "$(xCase 0)" "$(yCase 7)"; clic 3 "$(xCase 0)" "$(yCase 4)"
  clic 2 "$(xCase 3)" "$(yCase 3)"
  clic 4 "$(xCase 3)" "$(yCase 3)"
  clic 5 "$(xCase 3)" "$(yCase 3)"
  clic 1 300 40
  clic 3 1000 760
  touches "$fenetre" a space Return

  # Une partie jusqu'à la prise du roi blanc : f3 e5 g4 Dh4 a3 Dxe1.
  coup 5 6 5 5
  coup 4 1 4 3
  coup 6 6 6 4
  coup 3 0 7 4
  coup 0 6 0 5
  verifie "la dame noire en h4 après cinq coups" 0 \
    "$(attendsQue "$delaiStable" 0 ecartCase 7 4 caseNoire.bmp pieceDameNoir.bmp)"
  coup 7 4 4 7
  # « Fin de la partie » seule une seconde, puis avec le gagnant deux secondes : sous valgrind, une
  # capture peut durer plus ; on les guette, le jeu suspendu, les deux bandes jugées sur chaque capture.
  vuFin=non; vuGagnant=non
  finEtGagnantVus() {
    texteSurFondBlanc 250 50 "$1" && vuFin=oui
    texteSurFondBlanc 450 50 "$1" && vuGagnant=oui
    [ "$vuFin" = oui ] && [ "$vuGagnant" = oui ]
  }
  guetteEcran "$dossierTest/fin.png" root "$pid" "$delaiStable" finEtGagnantVus
  kill -CONT "$pid" 2>/dev/null
  verifie "écran de fin : « Fin de la partie »" oui "$vuFin"
  verifie "écran de fin : le gagnant" oui "$vuGagnant"
  # Rien d'autre n'est envoyé : la partie se termine seule après l'écran de fin.
  verifieValgrind 0
  ;;

essaiSprite)
  xdotool mousemove 1 1
  lanceSousValgrind
  attendEcranStable "$dossierTest/depart.png"
  xdotool windowfocus "$fenetre" 2>/dev/null
  xdotool key --delay 150 Right Right Right Down Down Left Up
  xdotool mousemove_relative -- 1 0 sleep 0.2 mousemove_relative -- -1 0
  bouge() {
    captureEcran "$dossierTest/apres.png" || { echo "capture impossible"; return; }
    [ "$(pixelsDifferents "$dossierTest/depart.png" "$dossierTest/apres.png")" != 0 ] && echo oui || echo non
  }
  verifie "le sprite a bougé sous les flèches" oui "$(attendsQue "$delaiStable" oui bouge)"
  touches "$fenetre" Escape
  verifieValgrind 0
  ;;

fuite)
  verifieSuppressions
  [ -n "$bibliothequeFuite" ] || { echo "bibliothèque de fuite attendue" >&2; exit 2; }
  prechargement=$bibliothequeFuite
  lanceSousValgrind
  xdotool mousemove --window "$fenetre" 900 600
  attendEcranStable "$dossierTest/depart.png"
  touches "$fenetre" Escape
  verifieValgrind 99
  pertes=$(pertesDefinitives)
  verifie "image jamais libérée : signalée" oui "$(grep -q 'chargeImage' <<<"$pertes" && echo oui || echo non)"
  verifie "texte jamais libéré : signalé" oui "$(grep -q 'dessineTexte' <<<"$pertes" && echo oui || echo non)"
  verifie "police jamais fermée : signalée" oui "$(grep -q 'ouvrePolices' <<<"$pertes" && echo oui || echo non)"
  [ "$rates" -ne 0 ] && cat "$journal"
  ;;

*)
  echo "mode inconnu : $mode" >&2
  exit 2
  ;;
esac

bilan
