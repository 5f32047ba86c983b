#!/usr/bin/env bash
# Essai de sprite en vraie fenêtre sous Xvfb, piloté au clavier et vérifié sur des captures d'écran.
# Usage : test_essaiSprite.sh REPERTOIRE_CONSTRUCTION PROGRAMME
set -u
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

# Appuie $2 fois (1 par défaut) sur la touche $1, $3 ms entre deux appuis.
appuie() {
  xdotool key --delay "${3:-20}" $(for _ in $(seq "${2:-1}"); do echo "$1"; done)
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
    -geometry "+$x+$y" -composite "png24:$attendu"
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
xdotool windowfocus "$fenetre" 2>/dev/null

mesure "départ"
verifie "titre de la fenêtre" "$titre" "$(xdotool getwindowname "$fenetre")"
verifie "centré au départ" "$xCentre $yCentre" "$x $y"

# --- Un pixel par appui, sur un seul axe --------------------------------------
xAvant=$x; yAvant=$y
appuie Right; mesure "flèche droite"
verifie "flèche droite : x + 1" "$((xAvant + 1)) $yAvant" "$x $y"
appuie Down; mesure "flèche bas"
verifie "flèche bas : y + 1" "$((xAvant + 1)) $((yAvant + 1))" "$x $y"
appuie Left; mesure "flèche gauche"
verifie "flèche gauche : x - 1" "$xAvant $((yAvant + 1))" "$x $y"
appuie Up; mesure "flèche haut"
verifie "flèche haut : y - 1" "$xAvant $yAvant" "$x $y"
appuie Right 10; mesure "dix flèches droite"
verifie "dix flèches droite : x + 10" "$((xAvant + 10)) $yAvant" "$x $y"
appuie Left 10

# --- Les autres événements redessinent sans déplacer --------------------------
appuie a; appuie space; appuie Return; appuie Tab
xdotool mousemove 100 100 click 1 mousemove 900 700 click 3
mesure "autres touches et souris"
verifie "autres touches et souris : pas de déplacement" "$xAvant $yAvant" "$x $y"

# --- Touche tenue : elle se répète ---------------------------------------------
xdotool keydown Right; sleep 0.4; xdotool keyup Right
mesure "flèche droite tenue"
verifie "flèche droite tenue : y inchangé" "$yAvant" "$y"
repetitions=$((x - xAvant))
verifie "flèche droite tenue 0,4 s : plus de 10 pixels (répétition)" oui "$([ "$repetitions" -gt 10 ] && echo oui || echo "non ($repetitions)")"

# --- Bord bas : coupé, puis ramené ---------------------------------------------
appuie Down $((hauteurEcran - hauteurSprite / 2 - y)) 12
mesure "vers le bord bas"
verifie "coupé par le bord bas" oui "$([ $((y + hauteurSprite)) -gt $hauteurEcran ] && echo oui || echo "non (y = $y)")"
xBord=$x; yCoupe=$y
appuie Up 5; mesure "remonté de 5"
verifie "remonté d'un pixel par appui" "$xBord $((yCoupe - 5))" "$x $y"

# --- Bord haut : l'image s'arrête ------------------------------------------------
appuie Up 700 6; mesure "700 flèches haut"
verifie "arrêté au bord haut" "$xBord 0" "$x $y"
appuie Down; mesure "une flèche bas depuis le bord"
verifie "une flèche bas depuis y = 0 : y = 1" "$xBord 1" "$x $y"
appuie Up 2; mesure "deux flèches haut"
verifie "deux flèches haut depuis y = 1 : y = 0" "$xBord 0" "$x $y"

# --- Bord droit : coupé, puis ramené -------------------------------------------
appuie Right $((largeurEcran - largeurSprite / 2 - x)) 6
mesure "vers le bord droit"
verifie "coupé par le bord droit" oui "$([ $((x + largeurSprite)) -gt $largeurEcran ] && echo oui || echo "non (x = $x)")"
xCoupe=$x
appuie Left 5; mesure "ramené de 5"
verifie "ramené d'un pixel par appui" "$((xCoupe - 5)) 0" "$x $y"
xCoupe=$x
appuie Right $((largeurEcran - x + 20)) 12
mesure "au-delà du bord droit"
verifie "au-delà du bord droit : écran tout blanc" "hors" "$x"
appuie Left $((largeurEcran - xCoupe + 20)) 12
mesure "revenu du bord droit"
verifie "revenu du bord droit" "$xCoupe 0" "$x $y"

# --- Bord gauche : l'image s'arrête ----------------------------------------------
appuie Left $((x + 100)) 6; mesure "flèches gauche jusqu'au bord"
verifie "arrêté au bord gauche" "0 0" "$x $y"
appuie Right; mesure "une flèche droite depuis le bord"
verifie "une flèche droite depuis x = 0 : x = 1" "1 0" "$x $y"
appuie Left 2; mesure "deux flèches gauche"
verifie "deux flèches gauche depuis x = 1 : x = 0" "0 0" "$x $y"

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
appuie Right; mesure "flèche après la demande de fermeture"
verifie "après la demande de fermeture : répond encore aux flèches" "$((xAvant + 1)) $yAvant" "$x $y"

# --- Échap le termine avec le statut 0 ------------------------------------------
appuie Escape
attendFin "$pid" 5
verifie "Échap : fin avec le statut 0" 0 "$?"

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
