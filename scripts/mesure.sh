#!/usr/bin/env bash
# Mesures de performance du jeu, côte à côte avec le moins qu'un programme SDL puisse faire.
# Usage : mesure.sh [--court] [--construction DOSSIER]
#   sans --construction : configure et construit dans build-mesures/ (RelWithDebInfo) ;
#   --court : un seul passage rapide (celui de CTest), chiffres sans valeur.
# Écrit sur sa sortie le tableau de docs/performances.md : jeu, référence, rapport et but de chaque mesure.
set -uo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)

court=""
construction=""
while [ $# -gt 0 ]; do
  case $1 in
    --court) court=--court ;;
    --construction) construction=$(cd "$2" && pwd); shift ;;
    *) echo "usage : $0 [--court] [--construction DOSSIER]" >&2; exit 2 ;;
  esac
  shift
done

if [ -z "$construction" ]; then
  construction=$racine/build-mesures
  cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
  cmake --build "$construction" -j"$(nproc)" --target echecs mesureDessin fenetreNue mesureFenetre >/dev/null || exit 1
fi
for programme in echecs mesures/mesureDessin mesures/fenetreNue mesures/mesureFenetre; do
  [ -x "$construction/$programme" ] || { echo "Manque $construction/$programme" >&2; exit 1; }
done

# Xvfb : les outils des tests en vraie fenêtre s'ils sont là, sinon le strict minimum.
repertoireConstruction=$construction
if [ -f "$racine/tests/fenetre/commun.sh" ]; then
  # shellcheck source=../tests/fenetre/commun.sh
  source "$racine/tests/fenetre/commun.sh"
else
  pidXvfb=""
  trap '[ -n "$pidXvfb" ] && kill "$pidXvfb" 2>/dev/null' EXIT
  demarreXvfb() {
    local numero
    for numero in $(seq 90 140); do
      [ -e "/tmp/.X$numero-lock" ] && continue
      Xvfb ":$numero" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
      pidXvfb=$!
      for _ in $(seq 100); do
        xdpyinfo -display ":$numero" >/dev/null 2>&1 && { export DISPLAY=":$numero"; return 0; }
        kill -0 "$pidXvfb" 2>/dev/null || break
        sleep 0.1
      done
    done
    return 1
  }
fi

sortie=$(mktemp)
# Dans le processus, avec le pilote vidéo factice ; les images et la police sont dans le dossier de construction.
(cd "$construction" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./mesures/mesureDessin $court --detail) >>"$sortie" \
  || { echo "mesureDessin a échoué" >&2; exit 1; }
# Les vrais programmes, sous un Xvfb à nous, sans pilote vidéo imposé.
demarreXvfb || exit 1
(cd "$construction" && unset SDL_VIDEODRIVER && ./mesures/mesureFenetre $court ./echecs ./mesures/fenetreNue) >>"$sortie" \
  || { echo "mesureFenetre a échoué" >&2; exit 1; }

processeur=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Machine : $(nproc) processeurs, $processeur"
if [ -n "$court" ]; then echo "(passage court : chiffres sans valeur)"; fi
awk '
  { v[$1] = $2 }
  # Complète à n caractères ; awk compte des octets, on retire les octets de suite UTF-8.
  function cadre(texte, n,   copie, largeur) {
    copie = texte
    largeur = length(texte) - gsub(/[\200-\277]/, "", copie)
    while (largeur++ < n) texte = texte " "
    return texte
  }
  function ligne(nom, jeu, ref, unite, but, limite,   r, etat) {
    r = ref > 0 ? jeu / ref : 0
    etat = limite == "" ? "" : (r <= limite ? "atteint" : "MANQUÉ")
    printf "| %s | %10.1f | %10.1f | %7.2f | %s | %s |\n", cadre(nom " (" unite ")", 38), jeu, ref, r, cadre(but, 8), cadre(etat, 7)
  }
  END {
    printf "| %-38s | %10s | %10s | %7s | %-8s | %-7s |\n", "Mesure", "echecs", "nu", "rapport", "but", ""
    printf "|%s|%s|%s|%s|%s|%s|\n", "----------------------------------------", "------------", "------------", "---------", "----------", "---------"
    ligne("Image, sans sélection", v["image_sans_selection_us"], v["image_nue_us"], "µs", "≤ 1,5", 1.5)
    ligne("Image, avec sélection", v["image_avec_selection_us"], v["image_nue_us"], "µs", "≤ 1,5", 1.5)
    ligne("Lancement → fenêtre affichée", v["jeu_fenetre_ms"], v["nue_fenetre_ms"], "ms", "≤ 1,3", 1.3)
    m = v["jeu_memoire_ko"] / 1024
    printf "| %s | %10.1f | %10.1f | %7.2f | %s | %s |\n", cadre("Mémoire résidente maximale (Mo)", 38), m, v["nue_memoire_ko"] / 1024, \
      (v["nue_memoire_ko"] > 0 ? v["jeu_memoire_ko"] / v["nue_memoire_ko"] : 0), cadre("≤ 25 Mo", 8), cadre(m <= 25 ? "atteint" : "MANQUÉ", 7)
    ligne("Processeur par image, souris", v["jeu_redessin_us"], v["nue_redessin_us"], "µs", "≤ 1,6", 1.6)
    ligne("Processeur au repos, 2 s", v["jeu_repos_ms"], v["nue_repos_ms"], "ms", "≈ 0", "")
    printf "| %s | %10.0f | %10s | %7s | %-8s | %-7s |\n", cadre("Règles : échiquiers au hasard par s", 38), v["regles_plateaux_par_s"], "", "", "", ""
    printf "\nMédianes : dessin sur %s séries de %s images ; fenêtres sur %s lancements de chacun, %s mouvements de souris chaque fois.\n", \
      v["dessin_series"], v["dessin_images"], v["fenetre_fois"], v["fenetre_evenements"]
    printf "Détail d'\''une image (µs, chaque étape seule) : remplissage %.0f, échange %.0f ; 64 cases %.0f, pièces %.0f, sélection %.0f, ligne d'\''aide %.0f, panneau (17 textes) %.0f.\n", \
      v["detail_remplissage_us"], v["detail_echange_us"], v["detail_cases_us"], v["detail_pieces_us"], \
      v["detail_selection_us"], v["detail_ligne_aide_us"], v["detail_panneau_us"]
  }' "$sortie"
rm -f "$sortie"
