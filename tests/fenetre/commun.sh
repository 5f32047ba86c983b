# Outils communs des tests en vraie fenêtre sous Xvfb (à sourcer depuis bash).
#
#   repertoireConstruction=/chemin/de/build   # où se trouve tests/fermeFenetre
#   source commun.sh
#   demarreXvfb                               # DISPLAY exporté, tout est arrêté à la sortie
#   lanceEnFond programme args... ; pid=$pidLance
#   fenetre=$(chercheFenetre --pid "$pid")
#   touches "$fenetre" Escape                 # jamais « xdotool key --window » : voir touches
#   captureEcran "$dossierTest/ecran.png"
#   verifie "libellé" attendu obtenu
#   bilan                                     # dernière ligne : "N passed, N failed"
#
# Toutes les attentes sont bornées. Ne pas utiliser « set -e » : les fonctions
# rendent un statut non nul sans que ce soit une erreur du script.

: "${repertoireConstruction:?repertoireConstruction doit être défini avant de sourcer commun.sh}"
repertoireConstruction=$(cd "$repertoireConstruction" && pwd) || return 1

convertir=/usr/bin/convert            # le vrai ImageMagick, pas une éventuelle doublure
importer=/usr/bin/import
comparer=/usr/bin/compare
largeurXvfb=1024
hauteurXvfb=768
delaiXvfb=10                          # s pour que l'affichage réponde
delaiFenetre=10                       # s pour qu'une fenêtre apparaisse
delaiStable=10                        # s pour que l'écran cesse de changer

reussis=0
rates=0
pidsAArreter=()
pidXvfb=""
dossierTest=$(mktemp -d "${TMPDIR:-/tmp}/testFenetre.XXXXXX")

# Chemin absolu d'un fichier donné relativement au dossier courant.
cheminAbsolu() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }

# Arrête ce qui a été lancé (programmes puis Xvfb) ; garde le dossier de test en cas d'échec
# ou si garderCaptures est défini.
arreteTout() {
  local pid
  for pid in "${pidsAArreter[@]}" $pidXvfb; do
    kill -0 "$pid" 2>/dev/null || continue
    kill -TERM "$pid" 2>/dev/null
    kill -CONT "$pid" 2>/dev/null    # s'il est resté suspendu par guetteEcran
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  if [ "$rates" -eq 0 ] && [ -z "${garderCaptures:-}" ]; then
    rm -rf "$dossierTest"
  else
    echo "Captures et journaux gardés dans $dossierTest" >&2
  fi
}
trap arreteTout EXIT

# Démarre Xvfb sur le premier numéro libre à partir de :90 et exporte DISPLAY.
demarreXvfb() {
  local numero fin verrou
  for numero in $(seq 90 140); do
    [ -e "/tmp/.X$numero-lock" ] || [ -e "/tmp/.X11-unix/X$numero" ] && continue
    Xvfb ":$numero" -screen 0 "${largeurXvfb}x${hauteurXvfb}x24" -nolisten tcp -noreset \
      >"$dossierTest/xvfb-$numero.log" 2>&1 &
    pidXvfb=$!
    fin=$((SECONDS + delaiXvfb))
    while [ $SECONDS -le $fin ] && kill -0 "$pidXvfb" 2>/dev/null; do
      # Le verrou porte le pid du serveur : il faut que ce soit le nôtre, pas un voisin.
      verrou=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$numero-lock")
      if [ "$verrou" = "$pidXvfb" ] && xdpyinfo -display ":$numero" >/dev/null 2>&1; then
        export DISPLAY=":$numero"
        return 0
      fi
      sleep 0.1
    done
    kill -KILL "$pidXvfb" 2>/dev/null
    wait "$pidXvfb" 2>/dev/null
    pidXvfb=""
  done
  echo "Impossible de démarrer Xvfb" >&2
  return 1
}

# Touches et boutons que le serveur X tient enfoncés, un par ligne (« touche NOM », « bouton N »).
touchesTenues() {
  "$repertoireConstruction/tests/touchesTenues"
}

# À la fin de chaque programme : rien ne doit rester tenu, sinon le suivant le recevrait en prenant
# le focus comme un vrai appui. C'est une faute du test ; on la compte, puis on relâche par XTEST.
verifieRienTenu() {
  local tenus genre nom
  tenus=$(touchesTenues) || { verifie "clavier et souris du serveur X lus" oui non; return 1; }
  [ -z "$tenus" ] && return 0
  verifie "rien de tenu dans le serveur X à la fin du programme" "" "${tenus//$'\n'/, }"
  while read -r genre nom; do
    case $genre in
      touche) xdotool keyup "$nom" ;;
      bouton) xdotool mouseup "$nom" ;;
    esac
  done <<<"$tenus"
  return 1
}

# Lance une commande en arrière-plan ; son pid est dans pidLance et elle sera arrêtée à la sortie.
lanceEnFond() {
  "$@" &
  pidLance=$!
  pidsAArreter+=("$pidLance")
}

# Écrit l'identifiant de la fenêtre visible d'un processus (--pid PID) ou d'un titre (--nom MOTIF).
chercheFenetre() {
  local critere=$1 valeur=$2 fin fenetres
  fin=$((SECONDS + delaiFenetre))
  while [ $SECONDS -le $fin ]; do
    case $critere in
      --pid) fenetres=$(xdotool search --onlyvisible --pid "$valeur" 2>/dev/null) ;;
      --nom) fenetres=$(xdotool search --onlyvisible --name "$valeur" 2>/dev/null) ;;
      *) echo "chercheFenetre : --pid ou --nom attendu" >&2; return 2 ;;
    esac
    if [ -n "$fenetres" ]; then
      echo "$fenetres" | tail -n 1
      return 0
    fi
    sleep 0.1
  done
  echo "Aucune fenêtre pour $critere $valeur après ${delaiFenetre} s" >&2
  return 1
}

# Titre de la fenêtre $1. Les programmes le donnent juste après l'ouverture : la fenêtre peut être
# visible un instant sans titre, on l'attend au plus delaiFenetre s.
titreFenetre() {
  local fin=$((SECONDS + delaiFenetre)) titre
  while :; do
    titre=$(xdotool getwindowname "$1" 2>/dev/null)
    [ -n "$titre" ] && break
    [ $SECONDS -le $fin ] || break
    sleep 0.1
  done
  echo "$titre"
}

# Copie de tout l'écran en PNG, ou de la seule fenêtre $2 si elle est donnée. Bornée : import attend
# sans fin après avoir dit qu'une fenêtre disparue n'existe plus.
captureEcran() {
  timeout 20 "$importer" -window "${2:-root}" -define png:exclude-chunk=date,time "png:$1"
}

# Nombre de pixels qui diffèrent entre deux images de même taille.
pixelsDifferents() {
  "$comparer" -metric AE "$1" "$2" null: 2>&1
}

# Capture l'écran (ou la fenêtre $2) dans $1 quand deux captures successives sont identiques.
attendEcranStable() {
  local fichier=$1 fenetre=${2:-root} precedente="$dossierTest/precedente.png" fin
  fin=$((SECONDS + delaiStable))
  captureEcran "$precedente" "$fenetre" || return 1
  while [ $SECONDS -le $fin ]; do
    sleep 0.3
    captureEcran "$fichier" "$fenetre" || return 1
    cmp -s "$fichier" "$precedente" && return 0
    cp "$fichier" "$precedente"
  done
  echo "L'écran change encore après ${delaiStable} s" >&2
  return 1
}

# Guette un écran qui ne reste qu'un temps fixe (l'écran de fin du jeu) sans pouvoir le manquer :
#   guetteEcran FICHIER FENETRE PID DELAI JUGE...
# Le processus PID est suspendu (SIGSTOP) pendant chaque capture de FENETRE (ou root) et son jugement
# « JUGE... FICHIER » : l'écran ne peut ni changer ni finir tant qu'on le prend, si lente que soit la
# capture (valgrind, machine chargée). Le programme repart pauseGuet s entre deux passes : ses attentes
# courent pendant qu'il est suspendu, mais chacune commence après sa relance, et un écran qui dure plus
# que pauseGuet est donc vu. Rend 0 dès que le juge réussit, le processus laissé suspendu (à relancer :
# kill -CONT) ; 1, le processus relancé, s'il a fini ou après DELAI s.
pauseGuet=0.2
guetteEcran() {
  local fichier=$1 fenetre=$2 pid=$3 delai=$4 fin
  shift 4
  fin=$((SECONDS + delai))
  while [ $SECONDS -le $fin ] && suspends "$pid"; do
    captureEcran "$fichier" "$fenetre" && "$@" "$fichier" && return 0
    kill -CONT "$pid" 2>/dev/null
    sleep "$pauseGuet"
  done
  kill -CONT "$pid" 2>/dev/null
  echo "Écran guetté : pas vu$(kill -0 "$pid" 2>/dev/null && echo " en $delai s" || echo " avant la fin du programme")" >&2
  return 1
}

# Suspend le processus $1 et attend que tous ses fils le soient (état T), au plus 5 s ; faux s'il a fini.
suspends() {
  local fin=$((SECONDS + 5)) etats
  kill -STOP "$1" 2>/dev/null || return 1
  while [ $SECONDS -le $fin ]; do
    case $(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null) in Z | "") return 1 ;; esac
    etats=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1"/task/*/stat 2>/dev/null | sort -u | tr -d '\n')
    [ "$etats" = T ] && return 0
    sleep 0.01
  done
  return 1
}

# Vrai si l'image $3 est sur fond blanc (la case b8, foncée sur l'échiquier, est blanche) et que sa bande
# horizontale (y = $1, hauteur $2) porte du texte : plus de 50 pixels sombres.
texteSurFondBlanc() {   # y hauteur image
  local sombres
  [ "$(couleurPixel "$3" 120 120)" = "255 255 255" ] || return 1
  sombres=$("$convertir" "$3" -crop "${largeurXvfb}x$2+0+$1" +repage -alpha off -colorspace gray \
    -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:)
  [ "${sombres:-0}" -gt 50 ]
}

# Couleur du pixel (x, y) d'une image : « r g b », de 0 à 255.
couleurPixel() {
  local p="p{$2,$3}"
  "$convertir" "$1" -format "%[fx:round(255*$p.r)] %[fx:round(255*$p.g)] %[fx:round(255*$p.b)]" info:
}

# Plus petit rectangle contenant tous les pixels non blancs : « x y largeur hauteur », ou « aucune ».
boiteNonBlanche() {
  local boite
  boite=$("$convertir" "$1" -alpha off -bordercolor white -border 1 -format '%@' info: 2>/dev/null)
  if [[ $boite =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ]; then
    # Le cadre blanc d'un pixel ajouté plus haut décale tout de 1.
    echo "$((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1)) ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
  else
    echo "aucune"
  fi
}

# Nombre de pixels bleus ou presque : le bleu dépasse le rouge et le vert de plus de 20 %.
compteBleus() {
  "$convertir" "$1" -alpha off -colorspace sRGB -type TrueColor -separate \
    \( -clone 0 -clone 1 -compose lighten -composite \) -delete 0,1 \
    -compose minus_src -composite -threshold 20% -format '%[fx:round(mean*w*h)]' info:
}

# Attend la fin d'un processus lancé par ce script, au plus $2 s ; rend son statut, 124 s'il tourne encore.
# Fini, il ne doit rien laisser de tenu dans le serveur X (verifieRienTenu).
attendFin() {
  local pid=$1 fin=$((SECONDS + $2)) etat
  while [ $SECONDS -le $fin ]; do
    etat=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$pid/stat" 2>/dev/null)
    if [ -z "$etat" ] || [ "$etat" = Z ]; then
      wait "$pid"
      etat=$?
      # Fini et ramassé : son numéro pourra resservir, on ne l'arrêtera plus.
      local restants=() autre
      for autre in "${pidsAArreter[@]}"; do [ "$autre" = "$pid" ] || restants+=("$autre"); done
      pidsAArreter=("${restants[@]}")
      verifieRienTenu
      return "$etat"
    fi
    sleep 0.1
  done
  return 124
}

# Réveils d'un programme au repos, lus dans /proc :
#   reveils PID SECONDES [FIL]   # écrit « RÉVEILS MS » : commutations de contexte (volontaires et
#                                # non) et millisecondes de processeur pendant SECONDES, du fil FIL
#                                # de PID, ou de tous ses fils sans FIL ; statut 1 si PID est parti.
# Un fil qui dort sans rien attendre d'autre que ses événements ne commute pas : chaque réveil compte.
# Sous Wine, « wine prog.exe » devient le processus du programme sans changer de numéro, et son fil
# principal porte ce numéro : « reveils "$pid" 5 "$pid" ». Chaque réveil du fil y coûte plusieurs
# commutations (une par requête au serveur de Wine ou au serveur X) : comparer à une fenêtre nue
# lancée de même.

# Somme « COMMUTATIONS TICKS » des fils $2 (motif) du processus $1.
etatFils() {
  local chemin commutations=0 ticks=0 v n utime stime
  for chemin in /proc/"$1"/task/$2; do
    [ -r "$chemin/status" ] || continue
    v=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$chemin/status" 2>/dev/null)
    n=$(sed -n 's/^nonvoluntary_ctxt_switches:[[:space:]]*//p' "$chemin/status" 2>/dev/null)
    # Champs 14 et 15 de stat, comptés après la parenthèse fermante : le nom peut porter des espaces.
    read -r _ _ _ _ _ _ _ _ _ _ _ utime stime _ 2>/dev/null <<<"$(sed 's/.*) //' "$chemin/stat" 2>/dev/null)"
    if [ -z "$v" ] || [ -z "$n" ] || [ -z "$stime" ]; then continue; fi
    commutations=$((commutations + v + n))
    ticks=$((ticks + utime + stime))
  done
  echo "$commutations $ticks"
}

reveils() {
  local pid=$1 duree=$2 fil=${3:-*} avant apres
  [ -d "/proc/$pid" ] || return 1
  read -r -a avant <<<"$(etatFils "$pid" "$fil")"
  sleep "$duree"
  [ -d "/proc/$pid" ] || return 1
  read -r -a apres <<<"$(etatFils "$pid" "$fil")"
  echo "$((apres[0] - avant[0])) $(((apres[1] - avant[1]) * 1000 / $(getconf CLK_TCK)))"
}

# Demande de fermeture du gestionnaire de fenêtres (WM_DELETE_WINDOW) à une fenêtre.
fermeFenetre() {
  "$repertoireConstruction/tests/fermeFenetre" "$1"
}

# Compte une vérification : libellé, valeur attendue, valeur obtenue.
verifie() {
  if [ "$2" = "$3" ]; then
    reussis=$((reussis + 1))
    echo "ok : $1"
  else
    rates=$((rates + 1))
    echo "ÉCHEC : $1 : attendu « $2 », obtenu « $3 »"
  fi
}

# Affiche le bilan et rend 0 seulement si tout a réussi.
bilan() {
  echo "$reussis passed, $rates failed"
  [ "$rates" -eq 0 ] && [ "$reussis" -gt 0 ]
}

# Touches à la fenêtre $1, qui prend d'abord le focus. Appui et relâchement passent tous deux par
# XTEST : le serveur voit le relâchement même si le programme s'est terminé sur l'appui (Échap).
# « xdotool key --window » choisit à chaque événement : XTEST si la fenêtre a le focus, sinon un
# XSendEvent à la fenêtre ; l'appui partait par XTEST, le relâchement vers la fenêtre détruite se
# perdait, et le serveur tenait la touche enfoncée pour le programme suivant.
touches() {   # fenetre touche...
  local fenetre=$1
  shift
  timeout 10 xdotool windowfocus --sync "$fenetre" 2>/dev/null
  xdotool key "$@"
}

# Jeu d'échecs : la géométrie de son image (tailleCase, decalageInitial, cotePlateau…), faite par la
# construction d'après echecs/geometrie.h ; centre de la case (colonne, ligne), ligne 0 en haut sous la bande.
# shellcheck source=/dev/null
source "$repertoireConstruction/geometrie.sh" || return 1
pauseClic=${pauseClic:-0.05}          # s après chaque clic
xCase() { echo $((tailleCase * $1 + tailleCase / 2)); }
yCase() { echo $((tailleCase * $1 + decalageInitial + tailleCase / 2)); }

# Clic d'un bouton en (x, y) dans la fenêtre $fenetre.
clic() {   # bouton x y
  xdotool mousemove --window "$fenetre" "$2" "$3" click "$1"
  sleep "$pauseClic"
}

# Un coup : clic gauche sur la case de départ, clic droit sur l'arrivée.
coup() {   # colonneDépart ligneDépart colonneArrivée ligneArrivée
  clic 1 "$(xCase "$1")" "$(yCase "$2")"
  clic 3 "$(xCase "$3")" "$(yCase "$4")"
}

# L'échiquier de départ tel que les images du dossier courant le donnent : cases, puis pièces sans leur magenta.
echiquierAttendu() {
  local rangee=(Tour Cavalier Fou Dame Roi Fou Cavalier Tour) args=() c r image
  for r in 0 1 2 3 4 5 6 7; do
    for c in 0 1 2 3 4 5 6 7; do
      if (((c + r) % 2 == 0)); then image=caseBlanche.bmp; else image=caseNoire.bmp; fi
      args+=("$image" -geometry "+$((tailleCase * c))+$((tailleCase * r))" -composite)
    done
  done
  for c in 0 1 2 3 4 5 6 7; do
    for r in 0 1 6 7; do
      case $r in
        0) image=piece${rangee[c]}Noir.bmp ;;
        1) image=piecePionNoir.bmp ;;
        6) image=piecePionBlanc.bmp ;;
        7) image=piece${rangee[c]}Blanc.bmp ;;
      esac
      args+=(\( "$image" -transparent '#ff00ff' \) -geometry "+$((tailleCase * c))+$((tailleCase * r))" -composite)
    done
  done
  "$convertir" -size "${cotePlateau}x$cotePlateau" xc:white "${args[@]}" -alpha off "png24:$1"
}

# Pixels qui diffèrent entre l'échiquier à l'écran et l'attendu.
ecartsEchiquier() {
  "$convertir" "$1" -crop "${cotePlateau}x$cotePlateau+0+$decalageInitial" +repage -alpha off "png24:$dossierTest/echiquier.png"
  /usr/bin/compare -metric AE "$dossierTest/echiquier.png" "$2" null: 2>&1
}
