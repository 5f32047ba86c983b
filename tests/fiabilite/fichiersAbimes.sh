#!/usr/bin/env bash
# Fichiers abîmés : chaque fichier que lit chaque programme, dans chaque état (absent, vide, tronqué à
# ses 100 premiers octets, remplacé par autant d'octets au hasard, remplacé par un dossier ; pour les images
# du jeu, une autre taille que 80 x 80 ; pour toutes les images, un en-tête qui annonce 65535 x 65535 sans
# rien changer d'autre), les autres intacts, dans un dossier à part. Le vrai programme, sous Xvfb, doit
# écrire une seule ligne sur stderr qui nomme le fichier et dit ce qui ne va pas, rendre ce qu'il avait
# acquis (compté par compteRessources, en LD_PRELOAD) et s'arrêter vite avec un statut non nul, sans signal.
# Un en-tête menteur est refusé sans que la mémoire s'emballe (pointe relevée par compteRessources) ;
# durée et pointe sont affichées, et une limite de mémoire virtuelle garde la machine d'une régression.
# Usage : fichiersAbimes.sh REPERTOIRE_CONSTRUCTION ECHECS ESSAI_SPRITE COMPTE_RESSOURCES
if [ $# -ne 4 ]; then
  echo "usage : $0 REPERTOIRE_CONSTRUCTION ECHECS ESSAI_SPRITE COMPTE_RESSOURCES" >&2
  exit 2
fi
repertoireConstruction=$(cd "$1" && pwd)
source "$(dirname "$0")/../fenetre/commun.sh"
echecs=$(cheminAbsolu "$2")
essaiSprite=$(cheminAbsolu "$3")
compteRessources=$(cheminAbsolu "$4")

delaiArret=10     # s : au-delà, le programme est tenu pour bloqué
graine=1789       # octets au hasard, les mêmes d'une fois à l'autre
tailleMenteuse=65535          # largeur et hauteur annoncées par l'en-tête menteur
pointeMaxKo=102400            # 100 Mo : au-delà, la mémoire s'est emballée (il en faut quelque 20)
limiteVirtuelleKo=1048576     # 1 Go de mémoire virtuelle (il en faut quelque 40 Mo)

imagesJeu=(caseBlanche.bmp caseNoire.bmp caseSelectionnee.bmp
  pieceFouNoir.bmp pieceFouBlanc.bmp pieceDameNoir.bmp pieceDameBlanc.bmp
  pieceCavalierNoir.bmp pieceCavalierBlanc.bmp pieceRoiNoir.bmp pieceRoiBlanc.bmp
  pieceTourNoir.bmp pieceTourBlanc.bmp piecePionNoir.bmp piecePionBlanc.bmp)
fichiersJeu=("${imagesJeu[@]}" Dbbrnms.ttf)
fichiersEssai=(caseBlanche.jpg caseNoire.jpg sprite.png)

# Ce que la ligne d'erreur doit dire pour chaque état.
declare -A motAttendu=(
  [absent]="fichier absent"
  [vide]="fichier vide"
  [tronque]="tronqué"
  [hasard]="tronqué"
  [taille]="au lieu de 80 x 80"
  [dossier]="c'est un dossier"
  [menteur]="image de $tailleMenteuse x $tailleMenteuse au lieu de 80 x 80"
)
# JPEG et PNG : le décodeur refuse lui-même l'en-tête menteur.
motMenteurDecodeur="tronqué"

# Écrit les octets $3... (en décimal) dans le fichier $1 à la position $2.
ecritOctets() {
  local fichier=$1 position=$2 echappes="" octet
  shift 2
  for octet in "$@"; do printf -v octet '\\%03o' "$octet"; echappes+=$octet; done
  printf -- "$echappes" | dd of="$fichier" bs=1 seek="$position" conv=notrunc status=none
}

# Octets de l'entier $1 : petit-boutiste sur $2 octets, ou gros-boutiste si $3 vaut gros.
octetsEntier() {
  local valeur=$1 nombre=$2 i octets=()
  for ((i = 0; i < nombre; i++)); do octets+=($(((valeur >> (8 * i)) & 255))); done
  if [ "${3:-}" = gros ]; then
    for ((i = nombre - 1; i >= 0; i--)); do echo -n "${octets[i]} "; done
  else
    echo "${octets[*]}"
  fi
}

# CRC-32 (celui de PNG) des octets $@, en décimal.
crc32() {
  local crc=0xFFFFFFFF octet i
  for octet in "$@"; do
    crc=$((crc ^ octet))
    for ((i = 0; i < 8; i++)); do crc=$(((crc >> 1) ^ (0xEDB88320 & -(crc & 1)))); done
  done
  echo $((crc ^ 0xFFFFFFFF))
}

# L'en-tête de l'image $1 annonce $2 x $2 ; le reste du fichier ne change pas.
annonceTaille() {
  local fichier=$1 taille=$2 octets i
  case $fichier in
    *.bmp)
      ecritOctets "$fichier" 18 $(octetsEntier "$taille" 4) $(octetsEntier "$taille" 4) ;;
    *.png)
      # IHDR : largeur et hauteur gros-boutistes, puis son CRC refait pour que libpng le lise.
      ecritOctets "$fichier" 16 $(octetsEntier "$taille" 4 gros) $(octetsEntier "$taille" 4 gros)
      ecritOctets "$fichier" 29 $(octetsEntier "$(crc32 $(od -An -tu1 -v -j12 -N17 "$fichier"))" 4 gros) ;;
    *.jpg)
      # Segment par segment jusqu'à l'en-tête de trame (SOF0 à SOF2) : hauteur puis largeur. Au plus
      # 65500, ce que libjpeg accepte : le refus vient alors de la réservation de l'image.
      [ "$taille" -gt 65500 ] && taille=65500
      read -r -a octets < <(od -An -tu1 -v "$fichier" | tr -s ' \n' ' ')
      for ((i = 2; i + 8 < ${#octets[@]}; i += 2 + octets[i + 2] * 256 + octets[i + 3])); do
        if [ "${octets[i]}" -eq 255 ] && [ "${octets[i + 1]}" -ge 192 ] && [ "${octets[i + 1]}" -le 194 ]; then
          ecritOctets "$fichier" $((i + 5)) $(octetsEntier "$taille" 2 gros) $(octetsEntier "$taille" 2 gros)
          return 0
        fi
      done
      echo "annonceTaille : pas d'en-tête de trame dans $fichier" >&2
      return 1 ;;
  esac
}

# $1 octets au hasard sur la sortie, tirés de la graine $2.
octetsAuHasard() {
  local reste=$1 n i octet echappes
  RANDOM=$2
  while [ "$reste" -gt 0 ]; do
    n=$((reste < 4096 ? reste : 4096))
    echappes=""
    for ((i = 0; i < n; i++)); do
      printf -v octet '\\%03o' $((RANDOM % 256))
      echappes+=$octet
    done
    printf -- "$echappes"
    reste=$((reste - n))
  done
}

# Abîme le fichier $1 (chemin dans le dossier de lancement) selon l'état $2.
abime() {
  local fichier=$1 etat=$2 original
  original="$repertoireConstruction/$(basename "$fichier")"
  case $etat in
    absent) rm -f "$fichier" ;;
    vide) : >"$fichier" ;;
    tronque) head -c 100 "$original" >"$fichier" ;;
    hasard) octetsAuHasard "$(stat -c %s "$original")" "$graine" >"$fichier" ;;
    # Une vraie image BMP lisible, d'une colonne de moins.
    taille) "$convertir" "$original" -crop 79x80+0+0 +repage "BMP3:$fichier" ;;
    dossier) rm -f "$fichier" && mkdir "$fichier" ;;
    menteur) annonceTaille "$fichier" "$tailleMenteuse" ;;
  esac
}

# Lance $1 dans le dossier $2 ; statut dans statut, durée jusqu'à l'arrêt vu dans dureeMs,
# stderr dans $2/erreurs.txt, bilan dans $2/compte.txt.
lanceDans() {
  local programme=$1 dossier=$2
  local debut=${EPOCHREALTIME/[.,]/}    # en µs
  (cd "$dossier" && ulimit -v "$limiteVirtuelleKo" && exec env COMPTE_RESSOURCES="$dossier/compte.txt" \
    LD_PRELOAD="$compteRessources" "$programme" 2>"$dossier/erreurs.txt" </dev/null) &
  pid=$!
  pidsAArreter+=("$pid")
  attendFin "$pid" "$delaiArret"
  statut=$?
  dureeMs=$(((${EPOCHREALTIME/[.,]/} - debut) / 1000))
  if [ "$statut" -eq 124 ]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
}

# Essaie le programme $1 (nom court $2) avec chacun de ses fichiers ($4...) dans chaque état de $3.
essaie() {
  local programme=$1 nom=$2 etats=$3 fichier etat dossier lignes ligne bilanRessources plusAcquis=0 libelle
  shift 3
  local fichiers=("$@")

  # Témoin : tous les fichiers intacts, le programme démarre et ouvre sa fenêtre.
  dossier="$dossierTest/$nom-intact"
  mkdir -p "$dossier"
  for fichier in "${fichiers[@]}"; do cp "$repertoireConstruction/$fichier" "$dossier/"; done
  (cd "$dossier" && exec "$programme" 2>"$dossier/erreurs.txt" </dev/null) &
  pid=$!
  pidsAArreter+=("$pid")
  verifie "$nom, fichiers intacts : fenêtre ouverte" oui "$(chercheFenetre --pid "$pid" >/dev/null && echo oui || echo non)"
  kill -KILL "$pid" 2>/dev/null
  attendFin "$pid" "$delaiArret"

  for fichier in "${fichiers[@]}"; do
    for etat in $etats; do
      [ "$etat" = taille ] && [[ $fichier != *.bmp ]] && continue
      [ "$etat" = menteur ] && [[ $fichier == *.ttf ]] && continue
      local mot=${motAttendu[$etat]}
      [ "$etat" = menteur ] && [[ $fichier != *.bmp ]] && mot=$motMenteurDecodeur
      libelle="$nom, $fichier $etat"
      dossier="$dossierTest/$nom-$fichier-$etat"
      mkdir -p "$dossier"
      local autre
      for autre in "${fichiers[@]}"; do cp "$repertoireConstruction/$autre" "$dossier/"; done
      abime "$dossier/$fichier" "$etat"

      lanceDans "$programme" "$dossier"
      if [ "$statut" -eq 124 ]; then
        verifie "$libelle : arrêt en moins de $delaiArret s" arrêté bloqué
        continue
      fi
      # Statut : non nul, et pas un signal (128 + numéro).
      verifie "$libelle : statut d'échec sans signal" oui \
        "$([ "$statut" -ne 0 ] && [ "$statut" -lt 128 ] && echo oui || echo "non ($statut)")"
      lignes=$(wc -l <"$dossier/erreurs.txt")
      ligne=$(head -n 1 "$dossier/erreurs.txt")
      verifie "$libelle : une seule ligne sur stderr" 1 "$lignes"
      verifie "$libelle : la ligne nomme le fichier" oui \
        "$([[ $ligne == *"$fichier"* ]] && echo oui || echo "non : $ligne")"
      verifie "$libelle : la ligne dit « $mot »" oui "$([[ $ligne == *"$mot"* ]] && echo oui || echo "non : $ligne")"
      # Tout ce qui a été acquis est rendu : images et polices, SDL et SDL_ttf arrêtés autant que démarrés.
      bilanRessources=$(cat "$dossier/compte.txt" 2>/dev/null)
      if [[ $bilanRessources =~ ^acquises=([0-9]+)\ vivantes=([0-9]+)\ sdl=([0-9]+)/([0-9]+)\ ttf=([0-9]+)/([0-9]+)\ memoire=([0-9]+)$ ]]; then
        local r=("${BASH_REMATCH[@]}")
        verifie "$libelle : tout est rendu" "vivantes=0 sdl=1/1 ttf=${r[5]}/${r[5]}" \
          "vivantes=${r[2]} sdl=${r[3]}/${r[4]} ttf=${r[5]}/${r[6]}"
        [ "${r[1]}" -gt "$plusAcquis" ] && plusAcquis=${r[1]}
        if [ "$etat" = menteur ]; then
          echo "mesure : $libelle : arrêt vu après $dureeMs ms (relevé toutes les 100 ms)," \
            "pointe de mémoire $((r[7] / 1024)) Mo"
          verifie "$libelle : mémoire de pointe sous $((pointeMaxKo / 1024)) Mo" oui \
            "$([ "${r[7]}" -lt "$pointeMaxKo" ] && echo oui || echo "non (${r[7]} ko)")"
        fi
      else
        verifie "$libelle : bilan des ressources écrit" "acquises=… vivantes=… sdl=…/… ttf=…/… memoire=…" \
          "$bilanRessources"
      fi
    done
  done
  # Le fichier lu en dernier, abîmé, laisse tous les autres acquis : le compte voit bien les acquisitions.
  verifie "$nom : acquisitions vues par le compte" "au moins $((${#fichiers[@]} - 1))" \
    "au moins $([ "$plusAcquis" -ge $((${#fichiers[@]} - 1)) ] && echo $((${#fichiers[@]} - 1)) || echo "$plusAcquis")"
}

demarreXvfb || exit 1
unset SDL_VIDEODRIVER

essaie "$echecs" echecs "absent vide tronque hasard taille dossier menteur" "${fichiersJeu[@]}"
essaie "$essaiSprite" essaiSprite "absent vide tronque hasard dossier menteur" "${fichiersEssai[@]}"

bilan
