#!/usr/bin/env bash
# Essai de sprite en vraie fenêtre sous Xvfb, piloté au clavier et vérifié sur des captures d'écran.
# Usage : test_essaiSprite.sh REPERTOIRE_CONSTRUCTION PROGRAMME
if [ $# -ne 2 ]; then
  echo "usage : $0 REPERTOIRE_CONSTRUCTION PROGRAMME" >&2
  exit 2
fi
repertoireConstruction=$(cd "$1" && pwd)
programme=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source "$(dirname "$0")/commun.sh"

largeurEcran=1024
hauteurEcran=768
titre="Jeux d'échec - Orbu 1A"
images=(caseBlanche.jpg caseNoire.jpg sprite.png)

# Dossier de lancement $1 avec les trois images, sauf celle nommée en $2.
prepareDossier() {
  local image
  mkdir -p "$1"
  for image in "${images[@]}"; do
    [ "$image" = "${2:-}" ] || cp "$repertoireConstruction/$image" "$1/"
  done
}

# Appuie $2 fois (1 par défaut) sur la touche $1, $3 ms entre deux appuis (40 par défaut ;
# plus serrés, le serveur X en perd parfois un), puis bouge la souris d'un pixel :
# cet événement de plus redessine l'image à sa place, même au bord.
# Chaque appui est bref (3 ms) : « xdotool key --delay D » tiendrait la touche D/2 ms, et dès 20 ms
# (10 ms de délai, 10 ms d'intervalle) la touche se répète, comme tenue.
appuie() {
  local pause args=()
  pause=$(awk -v ms="${3:-40}" 'BEGIN { printf "%.3f", ms / 1000 }')
  for _ in $(seq "${2:-1}"); do args+=(key --delay 6 "$1" sleep "$pause"); done
  xdotool "${args[@]}"
  xdotool mousemove_relative -- 1 0 sleep 0.05 mousemove_relative -- -1 0
}

# « oui » si $1 est un nombre plus grand que $2, sinon « non (valeur) ».
plusGrand() {
  if [[ $1 =~ ^-?[0-9]+$ ]] && [ "$1" -gt "$2" ]; then echo oui; else echo "non ($1)"; fi
}

# Amène la coordonnée $1 (x ou y) à $2 par paquets d'appuis mesurés, en quelques tours au plus :
# un appui perdu par le serveur X ou répété par un programme ralenti ne fausse pas la suite.
amene() {
  local axe=$1 cible=$2 libelle=$3 tour ecart touche
  for tour in 1 2 3 4 5 6; do
    [[ ${!axe} =~ ^-?[0-9]+$ ]] || break
    ecart=$((cible - ${!axe}))
    [ "$ecart" -ne 0 ] || break
    case $axe:$((ecart > 0)) in
      x:1) touche=Right ;; x:0) touche=Left ;; y:1) touche=Down ;; y:0) touche=Up ;;
    esac
    appuie "$touche" "${ecart#-}" 12
    mesure "$libelle ($tour)"
  done
  verifie "$libelle : $axe = $cible atteint" "$cible" "${!axe}"
}

# Appuie $2 fois sur la flèche $1 et vérifie le déplacement ($3, $4) à partir de la position mesurée.
# Seul un déplacement plus long dans le même sens fait recommencer (deux fois au plus) : c'est la
# répétition d'une touche que le programme, ralenti par la charge, a vue tenue plus de 10 ms.
# Un pas faux, un autre axe, un sens contraire ou pas de déplacement échouent du premier coup.
verifiePas() {
  local touche=$1 nombre=$2 dx=$3 dy=$4 libelle=$5 essai x0 y0
  for essai in 1 2 3; do
    x0=$x; y0=$y
    appuie "$touche" "$nombre"
    mesure "$libelle"
    [[ $x =~ ^-?[0-9]+$ && $y =~ ^-?[0-9]+$ ]] || break
    [ "$x $y" = "$((x0 + dx)) $((y0 + dy))" ] && break
    if ! { [ "$dy" -eq 0 ] && [ "$y" -eq "$y0" ] && [ $(((x - x0) * dx)) -gt $((dx * dx)) ]; } &&
       ! { [ "$dx" -eq 0 ] && [ "$x" -eq "$x0" ] && [ $(((y - y0) * dy)) -gt $((dy * dy)) ]; }; then
      break
    fi
    echo "note : $libelle : ($((x - x0)), $((y - y0))) au lieu de ($dx, $dy), touche répétée ; on recommence"
  done
  verifie "$libelle : déplacement ($dx, $dy)" "$((x0 + dx)) $((y0 + dy))" "$x $y"
}

# --- Référence tirée du sprite lui-même ---------------------------------------
sprite="$repertoireConstruction/sprite.png"
read -r largeurSprite hauteurSprite < <("$convertir" "$sprite" -format '%w %h' info:)
# Sur fond blanc, le bleu pur disparaît : c'est ce que l'écran doit montrer.
spriteSurBlanc="$dossierTest/spriteSurBlanc.png"
"$convertir" "$sprite" -alpha off -fill white -opaque '#0000ff' "png24:$spriteSurBlanc"
read -r decalageX decalageY _ _ < <(boiteNonBlanche "$spriteSurBlanc")
if [ "$decalageX" = aucune ]; then
  echo "Le sprite n'a aucun pixel visible sur fond blanc" >&2
  exit 1
fi
xCentre=$((largeurEcran / 2 - largeurSprite / 2))
yCentre=$((hauteurEcran / 2 - hauteurSprite / 2))
echo "sprite ${largeurSprite}x${hauteurSprite}, attendu au départ en ($xCentre, $yCentre)"

# Décalage ($2 = 1 : horizontal, 2 : vertical) du premier pixel visible du sprite découpé selon $1.
decalageVisible() {
  "$convertir" "$spriteSurBlanc" -crop "$1" +repage png24:"$dossierTest/decoupe.png"
  boiteNonBlanche "$dossierTest/decoupe.png" | cut -d ' ' -f "$2"
}

# Mesure l'écran : position du sprite dans x et y (« hors » s'il n'en reste rien),
# et vérifie que l'écran est exactement le sprite sur fond blanc à cette position, sans bleu.
numeroCapture=0
mesure() {
  local libelle=$1 capture attendu boite bx by
  numeroCapture=$((numeroCapture + 1))
  capture="$dossierTest/ecran-$numeroCapture.png"
  attendu="$dossierTest/attendu-$numeroCapture.png"
  x=inconnu
  y=inconnu
  if ! attendEcranStable "$capture"; then
    verifie "$libelle : écran stable" oui non
    return
  fi
  verifie "$libelle : aucun pixel bleu à l'écran" 0 "$(compteBleus "$capture")"
  boite=$(boiteNonBlanche "$capture")
  if [ "$boite" = aucune ]; then
    x=hors
    y=hors
    return
  fi
  read -r bx by _ _ <<<"$boite"
  x=$((bx - decalageX))
  y=$((by - decalageY))
  # Coupé à droite ou en bas, le haut ou la gauche du visible peut venir d'une autre partie du sprite.
  if [ $((x + largeurSprite)) -gt $largeurEcran ]; then
    y=$((by - $(decalageVisible "$((largeurEcran - x))x${hauteurSprite}+0+0" 2)))
  elif [ $((y + hauteurSprite)) -gt $hauteurEcran ]; then
    x=$((bx - $(decalageVisible "${largeurSprite}x$((hauteurEcran - y))+0+0" 1)))
  fi
  "$convertir" -size "${largeurEcran}x${hauteurEcran}" xc:white "$spriteSurBlanc" \
    -geometry "$(printf '%+d%+d' "$x" "$y")" -composite "png24:$attendu"
  verifie "$libelle : écran = sprite sur fond blanc en ($x, $y)" 0 "$(pixelsDifferents "$capture" "$attendu")"
}

demarreXvfb || exit 1
echo "Xvfb sur $DISPLAY"

# --- Lancement depuis un dossier qui contient ses images ---------------------
dossierLancement="$dossierTest/lancement"
prepareDossier "$dossierLancement"
cd "$dossierLancement" || exit 1
lanceEnFond "$programme" 2>"$dossierTest/erreurs.txt"
pid=$pidLance
fenetre=$(chercheFenetre --pid "$pid") || { verifie "fenêtre ouverte" oui non; bilan; exit 1; }

# Avant tout geste : l'image de départ est déjà là.
mesure "départ"
verifie "titre de la fenêtre" "$titre" "$(titreFenetre "$fenetre")"
verifie "centré au départ, sans geste" "$xCentre $yCentre" "$x $y"
xdotool windowfocus "$fenetre" 2>/dev/null

# --- Un pixel par appui, sur un seul axe --------------------------------------
verifiePas Right 1 1 0 "une flèche droite"
verifiePas Down 1 0 1 "une flèche bas"
verifiePas Left 1 -1 0 "une flèche gauche"
verifiePas Up 1 0 -1 "une flèche haut"
verifiePas Right 10 10 0 "dix flèches droite"
verifiePas Left 10 -10 0 "dix flèches gauche"

# --- Les autres événements redessinent sans déplacer --------------------------
xAvant=$x; yAvant=$y
appuie a; appuie space; appuie Return; appuie Tab
xdotool mousemove 100 100 click 1 mousemove 900 700 click 3
mesure "autres touches et souris"
verifie "autres touches et souris : pas de déplacement" "$xAvant $yAvant" "$x $y"

# --- Touche tenue : elle se répète ---------------------------------------------
xdotool keydown Right sleep 0.4 keyup Right
mesure "flèche droite tenue"
verifie "flèche droite tenue : y inchangé" "$yAvant" "$y"
verifie "flèche droite tenue 0,4 s : plus de 10 pixels (répétition)" oui "$(plusGrand "$x" $((xAvant + 10)))"

# --- Bord bas : coupé, puis ramené ---------------------------------------------
amene y $((hauteurEcran - hauteurSprite / 2)) "vers le bord bas"
verifie "coupé par le bord bas" oui "$(plusGrand "$y" $((hauteurEcran - hauteurSprite)))"
verifiePas Up 5 0 -5 "remonté de cinq"

# --- Bord haut : l'image s'arrête ------------------------------------------------
amene y 0 "vers le bord haut"
verifiePas Up 50 0 0 "50 flèches haut au bord"
verifiePas Down 1 0 1 "une flèche bas depuis le bord haut"
verifiePas Up 2 0 $((y < 2 ? -y : -2)) "deux flèches haut près du bord"

# --- Bord droit : coupé, sorti, ramené -----------------------------------------
amene x $((largeurEcran - largeurSprite / 2)) "vers le bord droit"
verifie "coupé par le bord droit" oui "$(plusGrand "$x" $((largeurEcran - largeurSprite)))"
verifiePas Left 5 -5 0 "ramené de cinq"
xCoupe=$x
appuie Right $((largeurEcran - x + 20)) 12
mesure "au-delà du bord droit"
verifie "au-delà du bord droit : écran tout blanc" "hors" "$x"
appuie Left $((largeurEcran - xCoupe + 20)) 12
mesure "revenu du bord droit"
verifie "revenu du bord droit : de nouveau visible et coupé" oui "$(plusGrand "$x" $((largeurEcran - largeurSprite)))"

# --- Bord gauche : l'image s'arrête ----------------------------------------------
amene x 0 "vers le bord gauche"
verifiePas Left 50 0 0 "50 flèches gauche au bord"
verifiePas Right 1 1 0 "une flèche droite depuis le bord gauche"
verifiePas Left 2 $((x < 2 ? -x : -2)) 0 "deux flèches gauche près du bord"
# Au bord, un appui répété par la charge ne change rien : assez d'appuis ramènent toujours à 0.
appuie Left $((x + 3)) 12
appuie Up $((y + 3)) 12
mesure "retour aux bords gauche et haut"
verifie "au bord gauche et en haut" "0 0" "$x $y"

# --- La demande de fermeture ne l'arrête pas -----------------------------------
# Témoin : xmessage, lui, se ferme à cette demande, qui est donc bien reçue.
lanceEnFond xmessage -name temoinFermeture "témoin"
pidTemoin=$pidLance
temoin=$(chercheFenetre --nom temoinFermeture)
fermeFenetre "$temoin"
attendFin "$pidTemoin" 5
statutTemoin=$?
verifie "la demande de fermeture ferme le témoin" oui "$([ "$statutTemoin" -ne 124 ] && echo oui || echo non)"
xdotool windowfocus "$fenetre" 2>/dev/null

xAvant=$x; yAvant=$y
verifie "demande de fermeture envoyée" 0 "$(fermeFenetre "$fenetre" >/dev/null 2>&1; echo $?)"
sleep 1
verifie "toujours en marche après la demande de fermeture" oui "$(kill -0 "$pid" 2>/dev/null && echo oui || echo non)"
mesure "après la demande de fermeture"
verifie "après la demande de fermeture : même image" "$xAvant $yAvant" "$x $y"
verifiePas Right 1 1 0 "après la demande de fermeture, une flèche droite"

# --- Échap le termine avec le statut 0 ------------------------------------------
touches "$fenetre" Escape
attendFin "$pid" 5
verifie "Échap : fin avec le statut 0" 0 "$?"

# --- Sprite de taille impaire : chaque moitié arrondie avant la soustraction ---
# Une colonne et une ligne de bleu pur à droite et en bas : l'image visible ne change pas.
dossierImpair="$dossierTest/impair"
prepareDossier "$dossierImpair" sprite.png
"$convertir" "$sprite" -alpha off -background '#0000ff' -gravity southeast -splice 1x1 "png24:$dossierImpair/sprite.png"
read -r largeurImpaire hauteurImpaire < <("$convertir" "$dossierImpair/sprite.png" -format '%w %h' info:)
cd "$dossierImpair" || exit 1
lanceEnFond "$programme" 2>"$dossierImpair/erreurs.txt"
pid=$pidLance
if fenetre=$(chercheFenetre --pid "$pid"); then
  xdotool windowfocus "$fenetre" 2>/dev/null
  mesure "sprite ${largeurImpaire}x${hauteurImpaire}"
  verifie "sprite ${largeurImpaire}x${hauteurImpaire} centré" \
    "$((largeurEcran / 2 - largeurImpaire / 2)) $((hauteurEcran / 2 - hauteurImpaire / 2))" "$x $y"
  touches "$fenetre" Escape
else
  verifie "sprite ${largeurImpaire}x${hauteurImpaire} : fenêtre ouverte" oui non
fi
attendFin "$pid" 5
verifie "sprite ${largeurImpaire}x${hauteurImpaire} : Échap, fin avec le statut 0" 0 "$?"

# --- Une image absente ou illisible : message qui la nomme, statut non nul ---
# Lance la commande (le programme par défaut) dans le dossier $1 et vérifie
# qu'elle échoue sans attendre, avec un message qui contient $3.
verifieEchec() {
  local dossier=$1 libelle=$2 attendu=$3 statut
  shift 3
  [ $# -gt 0 ] || set -- "$programme"
  cd "$dossier" || return
  lanceEnFond "$@" 2>"$dossier/erreurs.txt"
  attendFin "$pidLance" 10
  statut=$?
  cd "$dossierTest" || return
  verifie "$libelle : statut non nul" oui "$([ "$statut" -ne 0 ] && [ "$statut" -ne 124 ] && echo oui || echo "non ($statut)")"
  verifie "$libelle : message qui nomme « $attendu »" oui \
    "$(grep -q -- "$attendu" "$dossier/erreurs.txt" && echo oui || echo "non : $(tr '\n' ' ' <"$dossier/erreurs.txt")")"
}

for image in "${images[@]}"; do
  prepareDossier "$dossierTest/sans-$image" "$image"
  verifieEchec "$dossierTest/sans-$image" "sans $image" "$image"
done
prepareDossier "$dossierTest/illisible" sprite.png
echo "ceci n'est pas une image" >"$dossierTest/illisible/sprite.png"
verifieEchec "$dossierTest/illisible" "sprite.png illisible" sprite.png

# --- Sans affichage et sans pilote choisi : message, statut non nul ------------
prepareDossier "$dossierTest/sansAffichage"
verifieEchec "$dossierTest/sansAffichage" "sans affichage" "affichage" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$programme"

bilan
