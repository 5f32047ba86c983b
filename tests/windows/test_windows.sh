#!/usr/bin/env bash
# Les programmes de Windows sous Wine et Xvfb. Le zip, déballé dans un préfixe Wine neuf : le jeu (images
# comparées pixel pour pixel à celles du jeu de Linux, lancé sous le même Xvfb avec les mêmes gestes), ses
# boîtes de message au démarrage manqué, l'essai de sprite, les DLL importées. Puis l'installateur, dans un
# autre préfixe neuf : raccourci du menu Démarrer, jeu lancé par lui, désinstallation. Et le jeu au
# repos, qui ne se réveille pas plus qu'une fenêtre SDL 2 nue.
# Usage : test_windows.sh REPERTOIRE_CONSTRUCTION   (construction de Linux, avec ses outils de test)
#   ECHECS_SOURCES : archives des dépendances (par défaut ../shared/sources à côté du projet) ;
#   ECHECS_SOURCES_EXIGEES=1 : leur absence fait échouer le test au lieu de le sauter.
# Statut 77 : archives absentes, test sauté avant d'installer quoi que ce soit.
if [ $# -ne 1 ]; then
  echo "usage : $0 REPERTOIRE_CONSTRUCTION" >&2
  exit 2
fi
racine=$(cd "$(dirname "$0")/../.." && pwd)
sources=${ECHECS_SOURCES:-$racine/../shared/sources}

# Sans les archives, rien ne se construit : on le dit avant toute installation.
sansArchives() {
  echo "test_windows : archives des dépendances absentes de $sources ($1) ; leurs origines sont dans" \
    "dependances/manifeste.tsv$([ "${ECHECS_SOURCES_EXIGEES:-}" = 1 ] && echo ", exigées ici : échec" || echo " : test sauté")"
  [ "${ECHECS_SOURCES_EXIGEES:-}" = 1 ] && exit 1
  exit 77
}
statut=0
verification=$(bash "$racine/dependances/construit.sh" windows --verifie 2>&1 >/dev/null) || statut=$?
if [ "$statut" -eq 3 ]; then
  sansArchives "$(grep -c 'archive absente' <<<"$verification") sur $(grep -vc '^#' "$racine/dependances/manifeste.tsv")"
elif [ "$statut" -ne 0 ]; then
  echo "$verification"
  exit 1
fi

repertoireConstruction=$1
source "$racine/tests/fenetre/commun.sh"
source "$racine/scripts/paquets.sh"

titre="Jeux d'échec - Orbu 1A"
# Le nom X d'une fenêtre de SDL sous Linux n'est pas en UTF-8 : la recherche passe l'accent, le titre
# exact est vérifié à part.
motifTitre="^Jeux d'.+chec - Orbu 1A\$"
largeurEcran=1024
hauteurEcran=768
# Wine démarre lentement sur une machine chargée : attentes larges, toujours bornées.
delaiFenetre=60
delaiStable=20
delaiImage=40        # s pour qu'une image attendue s'affiche
delaiArret=30        # s pour qu'un programme s'arrête

debutPhase=$SECONDS
duree() {
  echo "durée : $1 : $((SECONDS - debutPhase)) s"
  debutPhase=$SECONDS
}

# --- Paquets et construction -----------------------------------------------------
installePaquets wine wine64 xvfb xdotool imagemagick x11-utils unzip || exit 1
statut=0
ECHECS_CONSTRUCTION_WINDOWS="$repertoireConstruction/windows" bash "$racine/scripts/windows.sh" \
  >"$dossierTest/construction.txt" 2>&1 || statut=$?
if [ "$statut" -eq 3 ]; then
  sansArchives "$(grep -c 'archive absente' "$dossierTest/construction.txt") selon construit.sh"
elif [ "$statut" -ne 0 ]; then
  tail -n 40 "$dossierTest/construction.txt"
  verifie "construction pour Windows (scripts/windows.sh)" 0 "$statut"
  bilan
  exit 1
fi
constructionWindows=$(tail -n 1 "$dossierTest/construction.txt")
paquets=("$constructionWindows"/echecs-*-windows-x64.zip "$constructionWindows"/echecs-*-windows-x64.exe)
zip=${paquets[0]}
installateur=${paquets[1]}
verifie "zip et installateur faits" oui "$([ -f "$zip" ] && [ -f "$installateur" ] && echo oui || echo non)"
echo "tailles : zip $(stat -c %s "$zip") octets, installateur $(stat -c %s "$installateur") octets"
duree "construction pour Windows"

# --- Wine ------------------------------------------------------------------------
# Ni Mono ni Gecko proposés, aucune entrée de menu écrite hors du préfixe ; les préfixes (700 Mo
# chacun) sont toujours effacés, même quand le dossier de test est gardé.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" WINEDEBUG=-all
dossierPrefixes=$(mktemp -d "${TMPDIR:-/tmp}/prefixesWine.XXXXXX")
arreteWine() {
  local prefixe
  for prefixe in "$dossierPrefixes"/*/; do
    [ -d "$prefixe" ] && WINEPREFIX=$prefixe timeout 20 wineserver -k 2>/dev/null
  done
  arreteTout
  rm -rf "$dossierPrefixes"
}
trap arreteWine EXIT

# Préfixe Wine neuf $1 (sous dossierPrefixes), exporté dans WINEPREFIX. En échec, ce qu'en dit Wine :
# le dossier de test ne survit pas à l'intégration continue.
nouveauPrefixe() {
  export WINEPREFIX="$dossierPrefixes/$1"
  local statut=0
  wine wineboot -i >"$dossierTest/wineboot-$1.txt" 2>&1 && timeout 120 wineserver -w || statut=$?
  [ "$statut" -eq 0 ] || tail -n 20 "$dossierTest/wineboot-$1.txt"
  return "$statut"
}

# Liste des fichiers sous le dossier $1, chemins relatifs triés.
listeFichiers() {
  (cd "$1" && find . | LC_ALL=C sort)
}

# Largeur et hauteur de la fenêtre $1 : « LxH ».
tailleFenetre() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
  echo "${WIDTH:-?}x${HEIGHT:-?}"
}

# Capture la fenêtre $2 (ou root) dans $1 quand elle est stable et que la commande « $3... image » réussit ;
# faux dès que la fenêtre n'existe plus.
attendsImage() {
  local fichier=$1 fenetre=$2 fin=$((SECONDS + delaiImage))
  shift 2
  while [ $SECONDS -le $fin ]; do
    [ "$fenetre" = root ] || xdotool getwindowname "$fenetre" >/dev/null 2>&1 || return 1
    attendEcranStable "$fichier" "$fenetre" && "$@" "$fichier" && return 0
    sleep 0.2
  done
  return 1
}
imageDessinee() { [ "$("$convertir" "$1" -format %k info:)" -gt 1 ]; }   # plus d'une couleur
differeDe() { ! cmp -s "$1" "$2"; }
# L'écran de fin : tout blanc hors des deux lignes (de y = 240 à 540), et la seconde (le gagnant,
# vers y = 450) écrite.
ecranDeFin() {
  "$convertir" "$1" -fill white -draw 'rectangle 0 240 1023 540' "png24:$dossierTest/horsLignes.png" &&
    "$convertir" "$1" -crop 1024x60+0+440 +repage "png24:$dossierTest/bandeGagnant.png" &&
    [ "$(boiteNonBlanche "$dossierTest/horsLignes.png")" = aucune ] &&
    [ "$(boiteNonBlanche "$dossierTest/bandeGagnant.png")" != aucune ]
}

# --- Gestes du jeu, faits sur la fenêtre $fenetre ; images dans $dossierTest/$systeme-$cas-ÉTAPE.png ---
image() { echo "$dossierTest/$systeme-$cas-$1.png"; }

geste_selection() {   # clic gauche sur e2
  clic 1 "$(xCase 4)" "$(yCase 6)"
  attendsImage "$(image selection)" "$fenetre" differeDe "$(image ouverture)"
  compareALinux selection
}
geste_echap() { touches "$fenetre" Escape; }
geste_fermeture() { fermeFenetre "$fenetre"; }
geste_partie() {   # f3 e5 g4 Dh4 a3 Dxe1 : le roi blanc est pris
  coup 5 6 5 5
  coup 4 1 4 3
  coup 6 6 6 4
  coup 3 0 7 4
  coup 0 6 0 5
  coup 7 4 4 7
  # Le gagnant ne reste que 2 s : guetté le jeu suspendu à chaque capture (sous Wine aussi, le processus du
  # programme), il ne peut pas être manqué.
  verifie "$systeme, $cas : écran de fin, le gagnant écrit sur fond blanc" oui \
    "$(guetteEcran "$(image fin)" "$fenetre" "$pid" "$delaiImage" ecranDeFin && echo oui || echo non)"
  kill -CONT "$pid" 2>/dev/null
  compareALinux fin
}

# Sous Windows, la capture $1 du cas courant comparée à celle de Linux pour la même étape.
compareALinux() {
  [ "$systeme" = windows ] || return 0
  local ecarts
  ecarts=$(pixelsDifferents "$(image "$1")" "$dossierTest/linux-$1.png")
  echo "comparaison à Linux : $cas, image « $1 » : $ecarts pixels différents"
  verifie "$systeme, $cas : image « $1 » identique à celle de Linux" 0 "$ecarts"
}

# La boîte de message du démarrage manqué : fenêtre au titre du jeu qui n'est pas la fenêtre de jeu.
# Sous charge, la fenêtre du jeu peut passer par une autre taille avant de se fermer : la candidate
# doit être encore là, titrée et de la même taille, une demi-seconde plus tard.
chercheBoite() {
  local fin=$((SECONDS + delaiFenetre)) candidate taille
  while [ $SECONDS -le $fin ]; do
    for candidate in $(xdotool search --onlyvisible --name "$motifTitre" 2>/dev/null); do
      taille=$(tailleFenetre "$candidate")
      [ -n "$taille" ] && [ "$taille" != "${largeurEcran}x${hauteurEcran}" ] || continue
      sleep 0.5
      [ "$(tailleFenetre "$candidate")" = "$taille" ] && [ -n "$(xdotool getwindowname "$candidate" 2>/dev/null)" ] &&
        echo "$candidate" && return 0
    done
    sleep 0.2
  done
  return 1
}

# Texte d'une boîte de message, tel que le canal de trace « msgbox » de Wine le donne (L"…", \XXXX).
texteBoite() {
  local texte
  texte=$(sed -n 's/.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$1" | head -n 1)
  texte=$(sed 's/\\\([0-9a-f]\{4\}\)/\\u\1/g' <<<"$texte")
  printf '%b' "$texte"
}

geste_boite() {
  local boite
  boite=$(chercheBoite)
  verifie "$systeme, $cas : boîte de message affichée" oui "$([ -n "$boite" ] && echo oui || echo non)"
  [ -n "$boite" ] || return
  verifie "$systeme, $cas : titre de la boîte" "$titre" "$(titreFenetre "$boite")"
  local ligne
  # La console de Windows finit ses lignes par \r\n.
  ligne=$(grep '^echecs : ' "$erreurs" | tr -d '\r')
  verifie "$systeme, $cas : une ligne sur stderr" 1 "$(grep -c '^echecs : ' "$erreurs")"
  verifie "$systeme, $cas : la ligne dit « $motsAttendus »" oui \
    "$([[ $ligne == *"$motsAttendus"* ]] && echo oui || echo "non : $ligne")"
  verifie "$systeme, $cas : la boîte porte la même ligne" "$ligne" "$(texteBoite "$erreurs")"
  touches "$boite" Return
}

# Abîme le fichier du dossier $1 selon « fichier:état ».
abime() {
  local fichier=${2%%:*} etat=${2##*:}
  case $etat in
    absent) rm -f "$1/$fichier" ;;
    # En-tête BMP : largeur et hauteur (32 bits petit-boutistes, octet 18) annoncent 65535 x 65535.
    menteur) printf '\377\377\0\0\377\377\0\0' | dd of="$1/$fichier" bs=1 seek=18 conv=notrunc status=none ;;
  esac
}

# Cas du jeu : nom | fichier abîmé (fichier:état, ou -) | gestes | statut attendu | mots de la ligne d'erreur.
# Les cas sans fichier abîmé passent aussi sous Linux, d'abord : leurs images sont les références.
casJeu=(
  "ouverture|-|selection echap|0|-"
  "partie|-|partie|0|-"
  "fermeture|-|fermeture|0|-"
  "imageAbsente|pieceRoiNoir.bmp:absent|boite|1|« pieceRoiNoir.bmp » : fichier absent"
  "imageMenteuse|caseNoire.bmp:menteur|boite|1|« caseNoire.bmp » : image de 65535 x 65535 au lieu de 80 x 80"
)

# Joue le cas $2 (ligne du tableau) sous le système $1 : linux, ou windows dans le dossier du jeu $3.
joueCas() {
  local abimeCas gestes statutAttendu geste dossier statutObtenu
  systeme=$1
  IFS='|' read -r cas abimeCas gestes statutAttendu motsAttendus <<<"$2"
  local debutCas=$SECONDS
  if [ "$systeme" = linux ]; then
    dossier=$repertoireConstruction
    set -- ./echecs
  else
    dossier=$3
    if [ "$abimeCas" != - ]; then
      dossier="$(dirname "$3")/$cas"
      cp -r "$3" "$dossier"
      abime "$dossier" "$abimeCas"
    fi
    set -- wine ./echecs.exe
  fi
  erreurs="$dossierTest/$systeme-$cas-erreurs.txt"
  listeFichiers "$dossier" >"$dossierTest/$systeme-$cas-avant.txt"
  [ "$gestes" = boite ] && export WINEDEBUG=-all,+msgbox
  cd "$dossier" || return
  lanceEnFond "$@" 2>"$erreurs" </dev/null
  pid=$pidLance
  cd "$OLDPWD" || return
  export WINEDEBUG=-all

  if [ "$gestes" != boite ]; then
    fenetre=$(chercheFenetre --nom "$motifTitre")
    verifie "$systeme, $cas : fenêtre du jeu" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
    verifie "$systeme, $cas : titre" "$titre" "$(titreFenetre "$fenetre")"
    verifie "$systeme, $cas : taille" "${largeurEcran}x${hauteurEcran}" "$(tailleFenetre "$fenetre")"
    # Aucun geste encore : la première image doit venir seule.
    attendsImage "$(image ouverture)" "$fenetre" imageDessinee
    compareALinux ouverture
  fi
  for geste in $gestes; do "geste_$geste"; done
  attendFin "$pid" "$delaiArret"
  statutObtenu=$?
  verifie "$systeme, $cas : statut" "$statutAttendu" "$statutObtenu"
  # Un programme resté ouvert fausserait les cas suivants : on arrête tout ce qui tourne dans Wine.
  if [ "$statutObtenu" -eq 124 ] && [ "$systeme" = windows ]; then
    wineserver -k
    wineserver -w
  fi
  [ "$systeme" = windows ] && verifie "$systeme, $cas : aucun fichier ajouté à côté du programme" "" \
    "$(comm -13 "$dossierTest/$systeme-$cas-avant.txt" <(listeFichiers "$dossier") | tr '\n' ' ')"
  echo "durée : $systeme, $cas : $((SECONDS - debutCas)) s"
}

demarreXvfb || exit 1
unset SDL_VIDEODRIVER
for ligne in "${casJeu[@]}"; do
  [[ $ligne == *"|-|"* ]] && joueCas linux "$ligne"
done
# Les images de Linux, par étape, servent de référence.
for etape in ouverture selection fin; do
  references=("$dossierTest"/linux-*-"$etape".png)
  cp "${references[0]}" "$dossierTest/linux-$etape.png"
done
debutPhase=$SECONDS

# --- Le zip déballé dans un préfixe neuf ----------------------------------------------
nouveauPrefixe zip
verifie "préfixe Wine du zip prêt" 0 $?
duree "préfixe Wine neuf"
unzip -q "$zip" -d "$WINEPREFIX/drive_c/jeux"
deballes=("$WINEPREFIX"/drive_c/jeux/*/)
jeuWindows=${deballes[0]%/}
# Le zip porte les fichiers que lisent les programmes de Linux, et des licences.
manquants=()
for fichier in "$repertoireConstruction"/*.bmp "$repertoireConstruction"/*.jpg "$repertoireConstruction"/*.png \
  "$repertoireConstruction"/Dbbrnms.ttf; do
  [ -f "$jeuWindows/${fichier##*/}" ] || manquants+=("${fichier##*/}")
done
verifie "zip : images et police des programmes" "" "${manquants[*]}"
verifie "zip : licences" oui "$([ -n "$(find "$jeuWindows/licences" -type f 2>/dev/null)" ] && echo oui || echo non)"
for ligne in "${casJeu[@]}"; do joueCas windows "$ligne" "$jeuWindows"; done
debutPhase=$SECONDS

# --- Au repos : le fil du jeu ne se réveille pas plus que celui d'une fenêtre SDL 2 nue ----------------
# Tant que la souris est dans une fenêtre de SDL 2, une minuterie de Wine la réveille toutes les 400 ms
# (TrackMouseEvent, TME_LEAVE) : chaque fenêtre est décalée pour laisser de la place hors d'elle, où la
# souris attend. Réveils du fil principal sur 3 s, après le démarrage puis après un clic et une touche.
dossierNue="$(dirname "$jeuWindows")/nue"
mkdir -p "$dossierNue"
cp "$constructionWindows/mesures/fenetreNueSDL2.exe" "$jeuWindows/SDL2.dll" "$dossierNue/"
reveilsAuRepos() {   # dossier programme : écrit les réveils « au départ » et « après des gestes »
  local pid fenetre depart apres
  cd "$1" || return
  lanceEnFond wine "./$2" 2>"$dossierTest/repos-$2-erreurs.txt" </dev/null
  pid=$pidLance
  cd "$OLDPWD" || return
  fenetre=$(chercheFenetre --nom "$motifTitre")
  attendsImage "$dossierTest/repos-$2.png" "$fenetre" imageDessinee
  xdotool windowmove "$fenetre" 200 150 mousemove 50 50
  sleep 1
  read -r depart _ <<<"$(reveils "$pid" 3 "$pid")"
  xdotool mousemove $((200 + 360)) $((150 + 600)) click 1
  touches "$fenetre" a
  xdotool mousemove 50 50
  sleep 1
  read -r apres _ <<<"$(reveils "$pid" 3 "$pid")"
  echo "${depart:-?} ${apres:-?}"
  touches "$fenetre" Escape
  attendFin "$pid" "$delaiArret" >/dev/null
}
read -r nueDepart nueApres <<<"$(reveilsAuRepos "$dossierNue" fenetreNueSDL2.exe)"
read -r jeuDepart jeuApres <<<"$(reveilsAuRepos "$jeuWindows" echecs.exe)"
echo "réveils en 3 s, au départ et après des gestes : fenêtre SDL 2 nue $nueDepart et $nueApres, jeu $jeuDepart et $jeuApres"
pasPlusQue() { [[ $1 =~ ^[0-9]+$ && $2 =~ ^[0-9]+$ ]] && [ "$1" -le $(($2 + 2)) ] && echo oui || echo "non ($1 contre $2)"; }
verifie "au repos : le jeu ne se réveille pas plus que la fenêtre SDL 2 nue, au départ" oui \
  "$(pasPlusQue "$jeuDepart" "$nueDepart")"
verifie "au repos : le jeu ne se réveille pas plus que la fenêtre SDL 2 nue, après des gestes" oui \
  "$(pasPlusQue "$jeuApres" "$nueApres")"
duree "au repos"

# --- Essai de sprite : plein écran, sprite centré, une flèche droite, fermeture refusée, Échap ---------
systeme=windows
cas=essaiSprite
read -r largeurSprite hauteurSprite < <("$convertir" "$jeuWindows/sprite.png" -format '%w %h' info:)
# Sur fond blanc, le bleu pur (couleur transparente) disparaît : c'est ce que l'écran doit montrer.
spriteSurBlanc="$dossierTest/spriteSurBlanc.png"
"$convertir" "$jeuWindows/sprite.png" -alpha off -fill white -opaque '#0000ff' "png24:$spriteSurBlanc"
read -r decalageX decalageY _ _ < <(boiteNonBlanche "$spriteSurBlanc")
xCentre=$((largeurEcran / 2 - largeurSprite / 2))
yCentre=$((hauteurEcran / 2 - hauteurSprite / 2))
# Écran $3 attendu : le sprite sur fond blanc en ($1, $2).
ecranAttendu() {
  "$convertir" -size "${largeurEcran}x${hauteurEcran}" xc:white "$spriteSurBlanc" -geometry "+$1+$2" \
    -composite "png24:$3"
}
# Position du sprite dans l'écran $1 : « x y ».
positionSprite() {
  local bx by
  read -r bx by _ _ <<<"$(boiteNonBlanche "$1")"
  [[ $bx =~ ^[0-9]+$ ]] && echo "$((bx - decalageX)) $((by - decalageY))" || echo "aucune"
}

listeFichiers "$jeuWindows" >"$dossierTest/$cas-avant.txt"
cd "$jeuWindows" || exit 1
lanceEnFond wine ./essaiSprite.exe 2>"$dossierTest/$cas-erreurs.txt" </dev/null
pid=$pidLance
cd "$OLDPWD" || exit 1
fenetre=$(chercheFenetre --nom "$motifTitre")
verifie "essaiSprite : fenêtre" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
verifie "essaiSprite : plein écran" "0,0 ${largeurEcran}x${hauteurEcran}" \
  "$(xdotool getwindowgeometry "$fenetre" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p') $(tailleFenetre "$fenetre")"
attendsImage "$(image depart)" root imageDessinee
ecranAttendu "$xCentre" "$yCentre" "$dossierTest/spriteCentre.png"
echo "essaiSprite : sprite ${largeurSprite}x${hauteurSprite}, au départ en ($(positionSprite "$(image depart)")), attendu en ($xCentre, $yCentre)"
verifie "essaiSprite : sprite centré avant tout geste, écran exact" 0 \
  "$(pixelsDifferents "$(image depart)" "$dossierTest/spriteCentre.png")"
# Une flèche droite : un pixel. La touche tenue plus de 10 ms (machine chargée) se répète : alors
# seulement, on recommence depuis la position vue, deux fois au plus.
read -r x y <<<"$(positionSprite "$(image depart)")"
precedente="$(image depart)"
for essai in 1 2 3; do
  touches "$fenetre" Right
  attendsImage "$(image droite)" root differeDe "$precedente"
  read -r xVu yVu <<<"$(positionSprite "$(image droite)")"
  if [ "$essai" -eq 3 ] || ! [[ $xVu =~ ^[0-9]+$ ]] || [ "$yVu" != "$y" ] || [ "$xVu" -le $((x + 1)) ]; then
    break
  fi
  echo "note : une flèche droite a déplacé de $((xVu - x)) pixels (touche répétée) ; on recommence"
  x=$xVu
  cp "$(image droite)" "$dossierTest/repetee-$essai.png"
  precedente="$dossierTest/repetee-$essai.png"
done
ecranAttendu $((x + 1)) "$y" "$dossierTest/spriteDroite.png"
verifie "essaiSprite : une flèche droite déplace d'un pixel" "$((x + 1)) $y" "$xVu $yVu"
verifie "essaiSprite : après la flèche droite, écran exact" 0 \
  "$(pixelsDifferents "$(image droite)" "$dossierTest/spriteDroite.png")"
fermeFenetre "$fenetre"
sleep 2
verifie "essaiSprite : toujours en marche après la demande de fermeture" oui \
  "$(kill -0 "$pid" 2>/dev/null && echo oui || echo non)"
attendEcranStable "$(image fermeture)" root
verifie "essaiSprite : la demande de fermeture ne change pas l'écran" 0 \
  "$(pixelsDifferents "$(image fermeture)" "$(image droite)")"
touches "$fenetre" Escape
attendFin "$pid" "$delaiArret"
verifie "essaiSprite : Échap, statut" 0 $?
verifie "essaiSprite : aucun fichier ajouté à côté du programme" "" \
  "$(comm -13 "$dossierTest/$cas-avant.txt" <(listeFichiers "$jeuWindows") | tr '\n' ' ')"
duree "essaiSprite"

# --- Console : les lignes de l'essai de sprite s'y lisent avec leurs accents -----------------------------
# Sous un terminal, Wine donne au programme une vraie console : sans la page de code UTF-8 et des lignes
# écrites entières, ses accents y arrivent brouillés. Le programme, lancé d'un dossier où sprite.png n'est
# pas une image, dit pourquoi en une ligne ; ses DLL sont à côté de lui.
cas=console
dossierConsole="$dossierTest/$cas"
mkdir -p "$dossierConsole"
cp "$jeuWindows/caseBlanche.jpg" "$jeuWindows/caseNoire.jpg" "$dossierConsole/"
echo "ceci n'est pas une image" >"$dossierConsole/sprite.png"
(cd "$dossierConsole" && timeout "$delaiArret" script -qec "wine '$jeuWindows/essaiSprite.exe'" /dev/null \
  >"$dossierTest/$cas.txt" 2>&1 </dev/null)
verifie "console : statut 1" 1 $?
# La console de Wine rend les espaces par des mouvements du curseur : on compare sans séquences ni espaces.
attendu="essaiSprite : impossible de charger l'image sprite.png : fichier abîmé, tronqué"
verifie "console : la ligne de l'essai de sprite, accents compris" 1 \
  "$(sed -E 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/ //g' "$dossierTest/$cas.txt" | grep -Fc "${attendu// /}")"
duree "console"

# --- DLL : chacune de celles qu'importent programmes et DLL livrées est livrée, ou de Windows ----------
systemeWindows=" kernel32 user32 gdi32 msvcrt advapi32 shell32 ole32 oleaut32 imm32 version winmm setupapi
  cfgmgr32 ntdll comdlg32 comctl32 ws2_32 dinput8 dxgi d3d9 d3d11 hid "
manquantes=()
importsLus=0
for module in "$jeuWindows"/*.exe "$jeuWindows"/*.dll; do
  while read -r importe; do
    importsLus=$((importsLus + 1))
    nom=${importe,,}
    nom=${nom%.dll}
    [[ $nom == api-ms-win-* || $systemeWindows == *[[:space:]]"$nom"[[:space:]]* ]] && continue
    [ -n "$(find "$jeuWindows" -maxdepth 1 -iname "$importe")" ] && continue
    manquantes+=("$(basename "$module") : $importe")
  done < <(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
livrees=("$jeuWindows"/*.dll)
echo "DLL livrées : ${livrees[*]##*/} ($importsLus imports lus)"
verifie "echecs.exe importe SDL.dll (lecture des imports)" 1 \
  "$(x86_64-w64-mingw32-objdump -p "$jeuWindows/echecs.exe" | grep -c 'DLL Name: SDL.dll')"
verifie "DLL importées : livrées ou de Windows" "" "${manquantes[*]}"
duree "DLL importées"

# --- L'installateur dans un autre préfixe neuf : raccourci, jeu lancé par lui, désinstallation ---------
nouveauPrefixe installateur
verifie "préfixe Wine de l'installateur prêt" 0 $?
duree "préfixe Wine neuf"
disque=$WINEPREFIX/drive_c
listeFichiers "$disque" >"$dossierTest/disque-avant.txt"
timeout 300 wine "$installateur" /S >"$dossierTest/installation.txt" 2>&1
verifie "installation silencieuse : statut" 0 $?
timeout 120 wineserver -w
programme=$(find "$disque" -path '*/Echecs/echecs.exe' | head -n 1)
dossierInstalle=$(dirname "$programme")
verifie "installé sous Program Files\\Echecs" "$disque/Program Files/Echecs" "$dossierInstalle"
raccourci=$(find "$disque/ProgramData/Microsoft/Windows/Start Menu/Programs" "$disque/users" -name 'Échecs.lnk' \
  2>/dev/null | head -n 1)
verifie "raccourci Échecs.lnk au menu Démarrer" oui "$([ -f "$raccourci" ] && echo oui || echo non)"
duree "installation"

systeme=windows
cas=raccourci
# Le raccourci seul dit où lancer le jeu : on part d'ailleurs. « start » n'attend pas un programme lancé
# par un raccourci et n'en rend pas le statut : la fin du jeu se voit à sa fenêtre fermée et au serveur
# de Wine, qui s'arrête quand plus aucun programme ne tourne.
cd "$disque" || exit 1
wine start /unix "$raccourci" >"$dossierTest/$cas-erreurs.txt" 2>&1 </dev/null
cd "$OLDPWD" || exit 1
fenetre=$(chercheFenetre --nom "$motifTitre")
verifie "raccourci : fenêtre du jeu" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
attendsImage "$(image ouverture)" "$fenetre" imageDessinee
compareALinux ouverture
touches "$fenetre" Escape
verifie "raccourci : Échap ferme le jeu" oui "$(
  fin=$((SECONDS + delaiArret))
  while xdotool search --onlyvisible --name "$motifTitre" >/dev/null 2>&1 && [ $SECONDS -le $fin ]; do sleep 0.2; done
  timeout "$delaiArret" wineserver -w && echo oui || echo non)"
duree "jeu lancé par le raccourci"

desinstalleur=$dossierInstalle/Uninstall.exe
verifie "désinstallateur présent" oui "$([ -f "$desinstalleur" ] && echo oui || echo non)"
# Le désinstallateur de NSIS se copie ailleurs et s'y relance sans attendre : on attend le serveur de Wine.
timeout 300 wine "$desinstalleur" /S >"$dossierTest/desinstallation.txt" 2>&1
timeout 120 wineserver -w
verifie "désinstallé : dossier d'installation parti" non "$([ -e "$dossierInstalle" ] && echo oui || echo non)"
verifie "désinstallé : raccourci parti" non "$([ -e "$raccourci" ] && echo oui || echo non)"
# Hors du Temp de l'utilisateur : le désinstallateur de NSIS s'y copie et laisse au système le soin d'effacer
# cette copie au prochain redémarrage.
verifie "désinstallé : rien de nouveau sur le disque C:" "" \
  "$(comm -13 "$dossierTest/disque-avant.txt" <(listeFichiers "$disque") | grep -v '^\./users/[^/]*/Temp/' |
    tr '\n' ' ')"
duree "désinstallation"

bilan
