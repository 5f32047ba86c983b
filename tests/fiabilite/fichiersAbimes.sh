#!/usr/bin/env bash
# Fichiers abîmés : chaque fichier que lit chaque programme, dans chaque état (absent, vide, tronqué à
# ses 100 premiers octets, remplacé par autant d'octets au hasard, et pour les images du jeu, une autre
# taille que 80 x 80), les autres intacts, dans un dossier à part. Le vrai programme, sous Xvfb, doit
# écrire une seule ligne sur stderr qui nomme le fichier et dit ce qui ne va pas, rendre ce qu'il avait
# acquis (compté par compteRessources, en LD_PRELOAD) et s'arrêter vite avec un statut non nul, sans signal.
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
)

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
  esac
}

# Lance $1 dans le dossier $2 ; statut dans statut, stderr dans $2/erreurs.txt, bilan dans $2/compte.txt.
lanceDans() {
  local programme=$1 dossier=$2
  (cd "$dossier" && exec env COMPTE_RESSOURCES="$dossier/compte.txt" LD_PRELOAD="$compteRessources" \
    "$programme" 2>"$dossier/erreurs.txt" </dev/null) &
  pid=$!
  pidsAArreter+=("$pid")
  attendFin "$pid" "$delaiArret"
  statut=$?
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
      verifie "$libelle : la ligne dit « ${motAttendu[$etat]} »" oui \
        "$([[ $ligne == *"${motAttendu[$etat]}"* ]] && echo oui || echo "non : $ligne")"
      # Tout ce qui a été acquis est rendu : images et polices, SDL et SDL_ttf arrêtés autant que démarrés.
      bilanRessources=$(cat "$dossier/compte.txt" 2>/dev/null)
      if [[ $bilanRessources =~ ^acquises=([0-9]+)\ vivantes=([0-9]+)\ sdl=([0-9]+)/([0-9]+)\ ttf=([0-9]+)/([0-9]+)$ ]]; then
        local r=("${BASH_REMATCH[@]}")
        verifie "$libelle : tout est rendu" "vivantes=0 sdl=1/1 ttf=${r[5]}/${r[5]}" \
          "vivantes=${r[2]} sdl=${r[3]}/${r[4]} ttf=${r[5]}/${r[6]}"
        [ "${r[1]}" -gt "$plusAcquis" ] && plusAcquis=${r[1]}
      else
        verifie "$libelle : bilan des ressources écrit" "acquises=… vivantes=… sdl=…/… ttf=…/…" "$bilanRessources"
      fi
    done
  done
  # Le fichier lu en dernier, abîmé, laisse tous les autres acquis : le compte voit bien les acquisitions.
  verifie "$nom : acquisitions vues par le compte" "au moins $((${#fichiers[@]} - 1))" \
    "au moins $([ "$plusAcquis" -ge $((${#fichiers[@]} - 1)) ] && echo $((${#fichiers[@]} - 1)) || echo "$plusAcquis")"
}

demarreXvfb || exit 1
unset SDL_VIDEODRIVER

essaie "$echecs" echecs "absent vide tronque hasard taille" "${fichiersJeu[@]}"
essaie "$essaiSprite" essaiSprite "absent vide tronque hasard" "${fichiersEssai[@]}"

bilan
