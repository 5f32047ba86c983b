#!/usr/bin/env bash
# Réveils au repos sous Wine : le jeu (echecs.exe du zip) contre la fenêtre SDL 2 nue
# (mesures/fenetreNueSDL2.exe), lancés du même dossier, dans un même préfixe neuf, sur un Xvfb plus
# grand que leurs fenêtres. Pour chacun, le fil principal sur 5 s : la souris posée dans sa fenêtre,
# puis hors d'elle.
# Usage : mesureWine.sh [--court]   (--court : un passage de 2 s, chiffres sans valeur)
#   ECHECS_SOURCES, ECHECS_CONSTRUCTION_WINDOWS : comme pour scripts/windows.sh.
#
# Pourquoi la souris compte : SDL 2 demande à Windows, au premier WM_MOUSEMOVE, de lui dire quand la
# souris sort de la fenêtre (TrackMouseEvent, TME_LEAVE). Windows le voit au mouvement de la souris ;
# Wine, lui, pose une minuterie système (WM_SYSTIMER 0xfffa) qui regarde où est la souris toutes les
# 400 ms (SPI_GETMOUSEHOVERTIME) tant qu'elle est dans la fenêtre. Chacun de ces 2,5 réveils par
# seconde coûte au fil une douzaine de commutations (requêtes au serveur de Wine et au serveur X) :
# environ 150 par 5 s pour la fenêtre nue, souris dedans. Souris dehors, plus rien ne la réveille.
# Un programme SDL 1.2 fait un peu plus à chaque réveil : sdl12-compat active SDL_SYSWMEVENT sous
# Windows, si bien que chaque WM_SYSTIMER devient un événement de SDL 2 que relit SDL_PollEvent.
set -uo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
duree=5
fois=3
if [ "${1:-}" = --court ]; then
  duree=2
  fois=1
fi

source "$racine/scripts/paquets.sh"
installePaquets wine wine64 xvfb xdotool x11-utils unzip >&2 || exit 1
construction=$(bash "$racine/scripts/windows.sh" | tail -n 1) || exit 1
nice cmake --build "$construction" --target fenetreNueSDL2 >&2 || exit 1
paquets=("$construction"/echecs-*-windows-x64.zip)
[ -f "${paquets[0]}" ] || { echo "mesureWine.sh : pas de zip dans $construction" >&2; exit 1; }

repertoireConstruction=$construction
source "$racine/tests/fenetre/commun.sh"
# Assez de place hors d'une fenêtre de 1024 x 768 pour y poser la souris.
largeurXvfb=1280
hauteurXvfb=1024
motifTitre="^Jeux d'.+chec - Orbu 1A\$"

export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" WINEDEBUG=-all
export WINEPREFIX=$dossierTest/prefixe
arreteWine() {
  timeout 20 wineserver -k 2>/dev/null
  arreteTout
}
trap arreteWine EXIT
demarreXvfb || exit 1
if ! wine wineboot -i >"$dossierTest/wineboot.txt" 2>&1 || ! timeout 120 wineserver -w; then
  echo "mesureWine.sh : préfixe Wine non créé ($dossierTest/wineboot.txt)" >&2
  garderCaptures=oui
  exit 1
fi
unzip -q "${paquets[0]}" -d "$WINEPREFIX/drive_c/jeux"
deballes=("$WINEPREFIX"/drive_c/jeux/*/)
jeu=${deballes[0]%/}
cp "$construction/mesures/fenetreNueSDL2.exe" "$jeu/"

# Lance le programme $1 du dossier du jeu ; met « réveils ms » dans dedans puis dehors.
mesureProgramme() {
  local pid fenetre X Y WIDTH HEIGHT
  dedans=""
  dehors=""
  cd "$jeu" || return 1
  lanceEnFond wine "./$1" 2>>"$dossierTest/erreurs.txt" </dev/null
  pid=$pidLance
  cd "$OLDPWD" || return 1
  fenetre=$(chercheFenetre --nom "$motifTitre")
  [ -n "$fenetre" ] || { echo "mesureWine.sh : pas de fenêtre pour $1" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$fenetre" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  # Le démarrage de Wine fini et la première image montrée : le programme attend.
  sleep 3
  xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))"
  sleep 2
  dedans=$(reveils "$pid" "$duree" "$pid") || return 1
  # Coin opposé à la fenêtre : Wine voit la sortie à sa prochaine minuterie, SDL 2 en fait un événement.
  xdotool mousemove "$((X > largeurXvfb - X - WIDTH ? 0 : largeurXvfb - 1))" \
    "$((Y > hauteurXvfb - Y - HEIGHT ? 0 : hauteurXvfb - 1))"
  sleep 2
  dehors=$(reveils "$pid" "$duree" "$pid") || return 1
  touches "$fenetre" Escape
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { echo "mesureWine.sh : $1 n'a pas fini par Échap" >&2; return 1; }
  wait "$pid"
}

echo "Wine $(wine --version 2>/dev/null), Xvfb ${largeurXvfb}x$hauteurXvfb ; fil principal, $duree s au repos, $fois fois"
[ "$duree" -lt 5 ] && echo "(passage court : chiffres sans valeur)"
printf '| %-34s | %14s | %11s | %14s | %11s |\n' Programme "dedans réveils" "dedans (ms)" "dehors réveils" "dehors (ms)"
printf '|%s|%s|%s|%s|%s|\n' "------------------------------------" "----------------" "-------------" "----------------" "-------------"
for programme in fenetreNueSDL2.exe echecs.exe; do
  for ((i = 1; i <= fois; i++)); do
    mesureProgramme "$programme" || exit 1
    read -r dr dm <<<"$dedans"
    read -r hr hm <<<"$dehors"
    printf '| %-34s | %14s | %11s | %14s | %11s |\n' "$programme" "$dr" "$dm" "$hr" "$hm"
  done
done
