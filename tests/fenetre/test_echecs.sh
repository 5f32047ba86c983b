#!/usr/bin/env bash
# Le vrai jeu dans une vraie fenêtre sous Xvfb, piloté par xdotool et vérifié sur des captures.
# Usage : test_echecs.sh REPERTOIRE_DE_CONSTRUCTION
repertoireConstruction=$1
source "$(dirname "$0")/commun.sh"

cd "$repertoireConstruction" || exit 1
demarreXvfb || exit 1
unset SDL_VIDEODRIVER

lanceJeu() {
  lanceEnFond ./echecs 2>"$dossierTest/erreurs.txt"
  pid=$pidLance
  fenetre=$(chercheFenetre --pid "$pid")
}

# Boîte des pixels sombres d'une bande de l'écran : « x largeur ».
boiteSombre() {   # image y hauteur
  "$convertir" "$1" -crop "1024x$3+0+$2" +repage -alpha off -colorspace gray -threshold 50% -negate \
    -format '%@' info: | sed -E 's/^([0-9]+)x[0-9]+\+([0-9]+)\+.*/\2 \1/'
}

largeurTexte() {
  "$convertir" -font Dbbrnms.ttf -pointsize 34 -density 72 "label:$1" -trim -format '%w' info:
}

echiquierAttendu "$dossierTest/attendu.png"

# 1. Titre, image de départ avant tout geste, fin par Échap.
lanceJeu
verifie "fenêtre du jeu trouvée" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
verifie "titre" "Jeux d'échec - Orbu 1A" "$(titreFenetre "$fenetre")"
# Présentation logicielle : ni OpenGL ni Mesa chargés.
verifie "ni OpenGL ni Mesa chargés" 0 "$(grep -cE 'libGL|libLLVM|_dri\.so' "/proc/$pid/maps")"
attendEcranStable "$dossierTest/depart.png"
verifie "échiquier de départ pixel pour pixel, sans geste" 0 \
  "$(ecartsEchiquier "$dossierTest/depart.png" "$dossierTest/attendu.png")"
verifie "ligne d'aide dans la bande du haut" oui \
  "$([ "$(boiteSombre "$dossierTest/depart.png" 0 28)" != "" ] && echo oui || echo non)"
touches "$fenetre" Escape
attendFin "$pid" 5
verifie "Échap termine avec le statut 0" 0 $?

# 2. Demande de fermeture du gestionnaire de fenêtres.
lanceJeu
xdotool mousemove --window "$fenetre" 300 300
attendEcranStable "$dossierTest/avantFermeture.png"
fermeFenetre "$fenetre"
attendFin "$pid" 5
verifie "fermeture de la fenêtre : statut 0" 0 $?

# 3. Une partie jusqu'à la prise du roi blanc : f3 e5 g4 Dh4 a3 Dxe1.
lanceJeu
xdotool mousemove --window "$fenetre" 900 600
sleep 0.3
coup 5 6 5 5
coup 4 1 4 3
coup 6 6 6 4
coup 3 0 7 4
coup 0 6 0 5
attendEcranStable "$dossierTest/avantPrise.png"
verifie "la dame noire en h4 menace le roi" 0 "$(
  "$convertir" "$dossierTest/avantPrise.png" -crop 80x80+560+400 +repage -alpha off "png24:$dossierTest/h4.png"
  "$convertir" caseNoire.bmp \( pieceDameNoir.bmp -transparent '#ff00ff' \) -composite -alpha off "png24:$dossierTest/h4attendu.png"
  /usr/bin/compare -metric AE "$dossierTest/h4.png" "$dossierTest/h4attendu.png" null: 2>&1)"
coup 7 4 4 7
# 1 s sur le coup gagnant, « Fin de la partie » seule 1 s, puis avec le gagnant 2 s : on guette le gagnant
# écrit sur fond blanc, le jeu suspendu à chaque capture, sans dépendre de la charge de la machine.
guetteEcran "$dossierTest/fin.png" root "$pid" 30 texteSurFondBlanc 450 50
kill -CONT "$pid" 2>/dev/null
read -r xFin _ <<<"$(boiteSombre "$dossierTest/fin.png" 250 50)"
verifie "« Fin de la partie » vers (350, 250)" oui "$([ -n "$xFin" ] && [ "$xFin" -ge 350 ] && [ "$xFin" -le 356 ] && echo oui || echo non)"
read -r xGagnant largeurGagnant <<<"$(boiteSombre "$dossierTest/fin.png" 450 50)"
noir=$(largeurTexte "Le joueur Noir a gagné")
blanc=$(largeurTexte "Le joueur Blanc a gagné")
ecartNoir=$(( ${largeurGagnant:-0} > noir ? ${largeurGagnant:-0} - noir : noir - ${largeurGagnant:-0} ))
ecartBlanc=$(( ${largeurGagnant:-0} > blanc ? ${largeurGagnant:-0} - blanc : blanc - ${largeurGagnant:-0} ))
verifie "le gagnant vers (300, 450)" oui "$([ -n "$xGagnant" ] && [ "$xGagnant" -ge 300 ] && [ "$xGagnant" -le 306 ] && echo oui || echo non)"
verifie "le gagnant est le joueur Noir (largeur $largeurGagnant, Noir $noir, Blanc $blanc)" oui \
  "$([ "$ecartNoir" -le 3 ] && [ "$ecartNoir" -lt "$ecartBlanc" ] && echo oui || echo non)"
verifie "rien d'autre que les deux lignes sur fond blanc" "aucune" \
  "$(boiteNonBlanche <("$convertir" "$dossierTest/fin.png" -fill white -draw 'rectangle 0 240 1023 540' png:-))"
attendFin "$pid" 5
verifie "fin de partie : statut 0" 0 $?

# 4. Sans affichage et sans pilote choisi : un message et un statut non nul, pas une attente invisible.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 ./echecs 2>"$dossierTest/sansAffichage.txt" </dev/null
statut=$?
verifie "sans affichage : statut non nul (ni 124 d'une attente)" oui \
  "$([ "$statut" -ne 0 ] && [ "$statut" -ne 124 ] && echo oui || echo non)"
verifie "sans affichage : le message le dit" 1 "$(grep -c 'aucun écran disponible' "$dossierTest/sansAffichage.txt")"

bilan
