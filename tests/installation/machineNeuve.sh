#!/usr/bin/env bash
# Machine neuve : d'une Debian 12 nue à l'échiquier, par la première commande du README.
#  1. une racine « debootstrap --variant=minbase bookworm », depuis l'archive Debian d'apt
#     (la racine nue est gardée en archive tar dans le dossier de construction) ;
#  2. le commit testé, cloné dans cette racine ; hors d'un dépôt git (archive d'une forge, sans .git),
#     l'arbre donné, copié sans ses dossiers build* ;
#  3. sans apt-get, prepare.sh n'installe rien et dit en une ligne ce qu'il faut ;
#  4. la première commande du README, lue dans le README, avec DISPLAY vers un Xvfb lancé ici :
#     fenêtre de 1024 x 768, échiquier dessiné après un mouvement du pointeur, Échap, statut 0 ;
#  5. une seconde fois, rien à installer : la fenêtre vient vite (temps donné, jamais exigé) ;
#  6. tout installé mais sans apt-get, prepare.sh configure et construit quand même.
# Usage : machineNeuve.sh <dossier de construction> [--teste] [--archive]
#   --teste   : passe aussi la seconde commande du README dans la racine et donne son temps ;
#   --archive : tout cela depuis « git archive HEAD » déballé, sans .git, comme l'archive d'une forge.
# Il faut être root, avec debootstrap ; sinon le test est sauté (77), comme dans une racine faite ici.
set -u

construction=$(cd "${1:?dossier de construction attendu}" && pwd)
sources=$(cd "$(dirname "$0")/../.." && pwd)
teste=""
parArchive=""
for option in "${@:2}"; do
  case $option in
    --teste) teste=--teste ;;
    --archive) parArchive=oui ;;
    *) echo "usage : $0 <dossier de construction> [--teste] [--archive]" >&2; exit 2 ;;
  esac
done
marque=/etc/echecs-machine-neuve

if [ -e "$marque" ]; then
  echo "Déjà dans une machine neuve de ce test, pas de racine dans la racine : test sauté."
  exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Il faut être root (debootstrap, chroot) : test sauté."
  exit 77
fi
if ! command -v debootstrap >/dev/null; then
  echo "debootstrap manque (paquet debootstrap, installé par prepare.sh --tests) : test sauté."
  exit 77
fi

if [ -n "$parArchive" ]; then
  # Le commit sans son dépôt : le test repasse depuis cette copie, qui n'a pas de .git.
  mkdir -p "$construction/machineNeuve"
  copie=$(mktemp -d "$construction/machineNeuve/archive.XXXXXX")
  git -C "$sources" archive HEAD | tar -x -C "$copie" && [ "${PIPESTATUS[0]}" = 0 ] ||
    { rm -rf "$copie"; echo "ÉCHEC : git archive HEAD" >&2; exit 1; }
  bash "$copie/tests/installation/machineNeuve.sh" "$construction" $teste
  statut=$?
  rm -rf "$copie"
  exit "$statut"
fi

repertoireConstruction=$construction
source "$sources/tests/fenetre/commun.sh"

racine=""
# Secondes écoulées depuis l'heure $1 (date +%s.%N), au dixième.
depuis() { awk -v d="$1" -v f="$(date +%s.%N)" 'BEGIN { printf "%.1f", f - d }'; }
# Arrête ce qui tourne dans la racine, la démonte, puis l'efface, jamais à travers un montage.
nettoieRacine() {
  [ -n "$racine" ] && [ -d "$racine" ] || return 0
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$racine" ] && kill -KILL "${p#/proc/}" 2>/dev/null
  done
  sleep 0.2
  umount -R "$racine/tmp/.X11-unix" "$racine/proc" 2>/dev/null
  if [ -n "$(findmnt -rn -o TARGET | grep -F "$racine/")" ]; then
    echo "Montages encore actifs sous $racine : racine gardée" >&2
  else
    rm -rf --one-file-system "$racine"
  fi
}
trap 'nettoieRacine; arreteTout' EXIT

# --- 1 et 2. Racine nue, le commit testé cloné dedans, ou l'arbre copié ---

archive="$construction/machineNeuve/bookworm-minbase.tar"
commit=""
# L'arbre et sa copie, sans les dossiers de construction (le nôtre compris, s'il est dans l'arbre).
exclus=('build*')
case $construction/ in "$sources"/*) exclus+=("$(basename "$construction")") ;; esac
if [ -e "$sources/.git" ] && command -v git >/dev/null; then
  commit=$(git -C "$sources" rev-parse HEAD) || { echo "ÉCHEC : git rev-parse HEAD dans $sources" >&2; exit 1; }
  echo "Dépôt git : le commit $commit est cloné dans la racine."
else
  echo "Pas de dépôt git : l'arbre $sources est copié dans la racine, sans ${exclus[*]}."
fi

# Une racine nue dans « racine » (debootstrap la première fois, l'archive ensuite), marquée comme
# nôtre, avec le commit testé (ou l'arbre) dans /root/echecs et /proc monté.
nouvelleRacine() {
  local miroir debut
  mkdir -p "$construction/machineNeuve"
  racine=$(mktemp -d "$construction/machineNeuve/racine.XXXXXX")
  if [ ! -s "$archive" ]; then
    # L'archive qu'apt utilise déjà ici pour bookworm main.
    miroir=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' 2>/dev/null |
      awk '$2 == "bookworm" && $3 == "main" { print $1; exit }')
    miroir=${miroir:-http://deb.debian.org/debian/}
    echo "debootstrap depuis $miroir"
    debut=$SECONDS
    debootstrap --variant=minbase bookworm "$racine" "$miroir" >"$dossierTest/debootstrap.log" 2>&1 ||
      { tail -n 20 "$dossierTest/debootstrap.log" >&2; echo "ÉCHEC : debootstrap" >&2; exit 1; }
    echo "racine nue en $((SECONDS - debut)) s"
    tar -C "$racine" -cf "$archive.partiel" . && mv "$archive.partiel" "$archive"
  else
    tar -C "$racine" -xf "$archive" || { echo "ÉCHEC : archive $archive illisible" >&2; exit 1; }
  fi
  touch "$racine$marque"
  cp /etc/resolv.conf "$racine/etc/resolv.conf" 2>/dev/null
  if [ -n "$commit" ]; then
    git clone --quiet --no-hardlinks "$sources" "$racine/root/echecs" &&
      git -C "$racine/root/echecs" checkout --quiet --detach "$commit" ||
      { echo "ÉCHEC : clone de $commit" >&2; exit 1; }
  else
    mkdir "$racine/root/echecs" &&
      tar -C "$sources" --anchored "${exclus[@]/#/--exclude=./}" -cf - . | tar -C "$racine/root/echecs" -xf - &&
      [ "${PIPESTATUS[0]}" = 0 ] || { echo "ÉCHEC : copie de $sources" >&2; exit 1; }
  fi
  mount -t proc proc "$racine/proc" || { echo "ÉCHEC : montage de /proc" >&2; exit 1; }
}

nouvelleRacine
if [ -n "$commit" ]; then
  verifie "commit cloné dans la racine" "$commit" "$(git -C "$racine/root/echecs" rev-parse HEAD)"
else
  verifie "arbre copié dans la racine, sans dossier de construction" "" \
    "$(diff -rq "${exclus[@]/#/-x}" "$sources" "$racine/root/echecs" 2>&1 | head -n 5)"
fi
demarreXvfb || exit 1
# Le serveur X d'ici, vu de la racine par sa socket.
mkdir -p "$racine/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$racine/tmp/.X11-unix" || { echo "ÉCHEC : montage de /tmp/.X11-unix" >&2; exit 1; }

# Une commande dans la racine, depuis le projet cloné, avec un environnement de machine neuve.
dansRacine() {
  chroot "$racine" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb DISPLAY="$DISPLAY" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/echecs && $1" </dev/null
}

# Les deux commandes du README : premier bloc de code, sans les commentaires.
mapfile -t commandes < <(awk '/^```/ { n++; next } n == 1' "$racine/root/echecs/README.md" |
  sed 's/[[:space:]]*#.*$//' | sed '/^[[:space:]]*$/d')
verifie "le README s'ouvre sur deux commandes" 2 "${#commandes[@]}"
jouer=${commandes[0]:-false}
tester=${commandes[1]:-false}
echo "jouer : $jouer"
echo "tester : $tester"

# prepare.sh dans la racine, avec un PATH où apt-get et dpkg-query n'existent pas.
prepareSansApt() {
  dansRacine 'rm -rf /root/sansApt && mkdir /root/sansApt && for f in /usr/sbin/* /usr/bin/* /sbin/* /bin/*; do
    b=${f##*/}; [ -e /root/sansApt/$b ] || ln -s "$f" /root/sansApt/$b; done
    rm -f /root/sansApt/apt-get /root/sansApt/dpkg-query
    PATH=/root/sansApt ECHECS_CONSTRUCTION=/root/sansApt-build bash scripts/prepare.sh'
}

# --- 3. Sans apt-get, sur la machine nue ---

prepareSansApt >"$dossierTest/sansApt.out" 2>"$dossierTest/sansApt.err"
verifie "sans apt-get ni paquets : statut non nul" oui "$([ $? -ne 0 ] && echo oui || echo non)"
verifie "sans apt-get ni paquets : une seule ligne" 1 "$(wc -l <"$dossierTest/sansApt.err")"
manque=""
for mot in libsdl1.2-compat-dev libsdl-ttf2.0-dev libsdl-image1.2-dev fonts-liberation ' sdl' SDL_ttf SDL_image \
  'Liberation Sans Narrow'; do
  grep -qF -- "$mot" "$dossierTest/sansApt.err" || manque+=" «$mot»"
done
verifie "sans apt-get : la ligne nomme paquets, modules et police" "" "$manque"
[ -z "$manque" ] || cat "$dossierTest/sansApt.err" >&2

# --- 4. La première commande du README, sur la machine nue ---

# Lance la commande de jeu et attend sa fenêtre au plus $2 s ; « debut » garde l'heure du lancement.
lanceJeu() {   # journal délaiMax
  debut=$(date +%s.%N)
  lanceEnFond dansRacine "$jouer" >"$dossierTest/$1" 2>&1
  pid=$pidLance
  delaiFenetre=$2
  fenetre=$(chercheFenetre --nom 'Orbu 1A')
}

# Échap à la fenêtre ; le jeu, et donc la commande, doit finir avec le statut 0.
quitteJeu() {   # libellé
  touches "$fenetre" Escape
  attendFin "$pid" 20
  verifie "$1 : Échap, statut 0" 0 $?
}

cd "$construction" || exit 1
echiquierAttendu "$dossierTest/attendu.png"

lanceJeu jouer1.log 900
if [ -z "$fenetre" ]; then
  tail -n 30 "$dossierTest/jouer1.log" >&2
  verifie "machine nue : la fenêtre du jeu s'ouvre" oui non
  bilan
  exit 1
fi
verifie "machine nue : fenêtre de 1024 x 768" "1024x768" \
  "$(xdotool getwindowgeometry "$fenetre" | sed -n 's/.*Geometry: //p')"
xdotool mousemove --window "$fenetre" 900 600
attendEcranStable "$dossierTest/plateau.png"
premier=$(depuis "$debut")
verifie "machine nue : échiquier dessiné, pixel pour pixel" 0 \
  "$(ecartsEchiquier "$dossierTest/plateau.png" "$dossierTest/attendu.png")"
quitteJeu "machine nue"

# --- 5. Seconde fois : rien à installer ---

lanceJeu jouer2.log 120
second=$(depuis "$debut")
verifie "seconde fois : la fenêtre du jeu s'ouvre" oui "$([ -n "$fenetre" ] && echo oui || echo non)"
verifie "seconde fois : rien à installer" 0 "$(grep -c '^Installation' "$dossierTest/jouer2.log")"
quitteJeu "seconde fois"

# --- 6. Tout installé, sans apt-get : configure et construit ---

prepareSansApt >"$dossierTest/sansApt2.out" 2>&1
verifie "sans apt-get, tout installé : prepare.sh réussit" 0 $?
verifie "sans apt-get, tout installé : les deux programmes construits" oui \
  "$([ -x "$racine/root/sansApt-build/echecs" ] && [ -x "$racine/root/sansApt-build/essaiSprite" ] && echo oui || echo non)"

echo "Temps : machine nue → échiquier dessiné ${premier} s ; seconde fois → fenêtre ${second} s"

# --- Sur demande : la seconde commande du README dans une autre racine nue ---

if [ "$teste" = --teste ]; then
  nettoieRacine
  nouvelleRacine
  # Dans la racine, ce test-ci est sauté : ce qu'il lui faut doit venir de la seconde commande.
  verifie "racine nue : ni git ni debootstrap" "" "$(dansRacine 'command -v git debootstrap')"
  # Journal gardé avec la racine nue, hors de /tmp : il reste après le test.
  journal="$construction/machineNeuve/secondeCommande.log"
  debut=$SECONDS
  dansRacine "$tester" >"$journal" 2>&1
  statut=$?
  tail -n 40 "$journal"
  echo "Bilans de ctest dans la racine (journal entier : $journal) :"
  grep -E 'tests passed|\(Skipped\)|\*\*\*Failed|\(Failed\)' "$journal"
  # Un test sauté dit pourquoi en dernière ligne, que ctest ne montre pas : on la reprend de son journal.
  sautes=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$journal" | tr '\n' ' ')
  awk -v sautes=" $sautes" '/^[0-9]+\/[0-9]+ Test: / { nom = $3 } /^Output:/ { sortie = 1; derniere = ""; getline; next }
    /^<end of output>/ { if (index(sautes, " " nom " ")) print "  " nom " : " derniere; sortie = 0 }
    sortie && NF { derniere = $0 }' "$racine/root/echecs/build/Testing/Temporary/LastTest.log" 2>/dev/null
  verifie "machine nue : la seconde commande du README réussit" 0 "$statut"
  verifie "la seconde commande installe git et debootstrap" 2 "$(dansRacine 'command -v git debootstrap' | wc -l)"
  echo "Temps : seconde commande du README sur une machine nue $((SECONDS - debut)) s"
fi

bilan
