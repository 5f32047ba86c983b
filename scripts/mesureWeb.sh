#!/usr/bin/env bash
# Le jeu dans le navigateur contre le jeu natif, dans un même passage : le tableau de
# scripts/mesure.sh, puis le site (taille de chaque fichier, brute et gzip) et le vrai jeu dans
# Chromium sans tête (mesures/mesureWeb.js) : première image, temps du fil principal par image
# quand la souris bouge, repos (fil principal et réveils sur 5 s), première image d'une partie reprise.
# La fenêtre nue de mesures/ aussi, construite pour le navigateur (fenetreNueWeb) : le plancher d'une
# image sur la même pile.
# Avec --avant, seulement la page d'aujourd'hui contre la nouvelle, en alternance (mesures/mesureWeb.js
# --avant) : AVANT et NOUVEAU sont chacun un dossier de site ou un commit, construit à part dans
# build-comparaison/COMMIT/ (gardé d'un passage à l'autre) ; NOUVEAU est par défaut le site de ce clone.
# Usage : mesureWeb.sh [--court]   (--court : un passage rapide, chiffres sans valeur)
#         mesureWeb.sh --avant AVANT [--nouveau NOUVEAU] [--chargements N]   (15 par défaut)
# Écrit ses tableaux sur sa sortie ; ceux de docs/performances.md (« Dans le navigateur ») en sont tirés.
set -uo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
court=""
[ "${1:-}" = --court ] && court=--court

# Le site d'un dossier (tel quel) ou d'un commit (ses sources tirées de git, construites par son propre
# scripts/web.sh), avec sa fenêtre nue (nue/ à côté du site) ; dernière ligne : le dossier du site.
siteDe() {
  if [ -d "$1" ]; then
    (cd "$1" && pwd)
    return
  fi
  local commit construction
  commit=$(git -C "$racine" rev-parse --verify --quiet "$1^{commit}") ||
    { echo "mesureWeb.sh : $1 n'est ni un dossier de site ni un commit" >&2; return 1; }
  construction=$racine/build-comparaison/$commit
  if [ ! -f "$construction/site/index.html" ] || [ ! -f "$construction/nue/index.html" ]; then
    rm -rf "$construction/sources"
    mkdir -p "$construction/sources"
    git -C "$racine" archive "$commit" | tar -x -C "$construction/sources" || return 1
    ECHECS_SOURCES=${ECHECS_SOURCES:-$racine/../shared/sources} ECHECS_CONSTRUCTION_WEB=$construction \
      bash "$construction/sources/scripts/web.sh" >/dev/null || return 1
    NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 \
      nice cmake --build "$construction" -j"$(nproc)" --target fenetreNueWeb >&2 || return 1
  fi
  echo "$construction/site"
}

if [ "${1:-}" = --avant ]; then
  avant=${2:?usage : mesureWeb.sh --avant AVANT [--nouveau NOUVEAU] [--chargements N]}
  shift 2
  nouveau=""
  chargements=15
  while [ $# -gt 0 ]; do
    case $1 in
      --nouveau) nouveau=$2 ;;
      --chargements) chargements=$2 ;;
      *) echo "mesureWeb.sh : option inconnue $1" >&2; exit 2 ;;
    esac
    shift 2
  done
  if [ -n "$nouveau" ]; then
    siteNouveau=$(siteDe "$nouveau") || exit 1
  else
    siteNouveau=$(bash "$racine/scripts/web.sh" | tail -n 1) || exit 1
    NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 \
      nice cmake --build "$(dirname "$siteNouveau")" -j"$(nproc)" --target fenetreNueWeb >&2 || exit 1
  fi
  siteAvant=$(siteDe "$avant") || exit 1
  nue=$(dirname "$siteNouveau")/nue
  [ -f "$nue/index.html" ] || { echo "mesureWeb.sh : pas de fenêtre nue dans $nue (cible fenetreNueWeb)" >&2; exit 1; }
  bash "$racine/tests/web/installePilote.sh" || exit 1
  echo "Page d'aujourd'hui : $avant ($siteAvant) ; nouvelle : ${nouveau:-ce clone} ($siteNouveau)."
  exec node "$racine/mesures/mesureWeb.js" "$siteNouveau" --avant "$siteAvant" --nue "$nue" --chargements "$chargements"
fi

site=$(bash "$racine/scripts/web.sh" | tail -n 1) || exit 1
# La fenêtre nue, à côté du site (nue/), dans la construction que web.sh vient de configurer.
nue=$(dirname "$site")/nue
NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 \
  nice cmake --build "$(dirname "$site")" -j"$(nproc)" --target fenetreNueWeb >&2 || exit 1
bash "$racine/tests/web/installePilote.sh" || exit 1

natif=$(bash "$racine/scripts/mesure.sh" $court) || exit 1
echo "$natif"
web=$(node "$racine/mesures/mesureWeb.js" "$site" $court --nue "$nue") || exit 1

echo
echo "Site ($site) :"
printf '| %-20s | %12s | %12s |\n' Fichier "brut (Ko)" "gzip -9 (Ko)"
printf '|%s|%s|%s|\n' "----------------------" "--------------" "--------------"
total=0
totalGzip=0
# Les fichiers des sous-dossiers (icones/) aussi, sous leur chemin dans le site.
while IFS= read -r nom; do
  fichier=$site/$nom
  brut=$(stat -c %s "$fichier")
  gz=$(gzip -9 -c "$fichier" | wc -c)
  total=$((total + brut))
  totalGzip=$((totalGzip + gz))
  printf '| %-20s | %12.1f | %12.1f |\n' "$nom" "$(echo "$brut / 1024" | bc -l)" "$(echo "$gz / 1024" | bc -l)"
done < <(cd "$site" && find . -type f -printf '%P\n' | sort)
printf '| %-20s | %12.1f | %12.1f |\n' total "$(echo "$total / 1024" | bc -l)" "$(echo "$totalGzip / 1024" | bc -l)"

echo
echo "Navigateur (Chromium sans tête) contre natif (Xvfb) :"
# La troisième colonne d'une ligne des tableaux natifs (« echecs », ou « réveils » au repos), ou la
# quatrième (« nu », ou « processeur ») avec un second argument.
colonneNatif() { echo "$natif" | awk -F'|' -v m="$1" -v c="${2:+4}" 'index($2, m) { c = c ? c : 3; gsub(/ /, "", $c); print $c }'; }
valeurWeb() { echo "$web" | awk -v c="$1" '$1 == c { print $2 }'; }
awk -v redessinNatif="$(colonneNatif 'Processeur par image, souris')" -v redessinWeb="$(valeurWeb web_redessin_us)" \
  -v reposNatif="$(colonneNatif 'echecs, Linux' processeur)" -v reposWeb="$(valeurWeb web_repos_ms)" \
  -v reveils="$(valeurWeb web_reveils)" -v reveilsNatif="$(colonneNatif 'echecs, Linux')" \
  -v fenetreNatif="$(colonneNatif 'Lancement')" -v premiere="$(valeurWeb web_premiere_image_ms)" \
  -v mini="$(valeurWeb web_premiere_image_min_ms)" -v maxi="$(valeurWeb web_premiere_image_max_ms)" \
  -v images="$(valeurWeb web_images)" -v redessinNu="$(valeurWeb web_nu_redessin_us)" \
  -v imagesNu="$(valeurWeb web_nu_images)" -v redessinAlterne="$(valeurWeb web_jeu_alterne_redessin_us)" \
  -v redessinNatifNu="$(colonneNatif 'Processeur par image, souris' nu)" 'BEGIN {
    printf "| %-40s | %10s | %10s | %7s |\n", "Mesure", "navigateur", "natif", "rapport"
    printf "|%s|%s|%s|%s|\n", "------------------------------------------", "------------", "------------", "---------"
    printf "| %-41s | %10.1f | %10.1f | %7.2f |\n", "Processeur par image, souris (µs)", redessinWeb, redessinNatif, redessinWeb / redessinNatif
    printf "| %-42s | %10.1f | %10.1f | %7.2f |\n", "Fenêtre nue, par image, souris (µs)", redessinNu, redessinNatifNu, redessinNu / redessinNatifNu
    printf "| %-41s | %10.2f | %10.2f | %7s |\n", "Jeu / fenêtre nue, par image", redessinAlterne / redessinNu, redessinNatif / redessinNatifNu, ""
    printf "| %-40s | %10.1f | %10.1f | %7s |\n", "Processeur au repos, par s (ms)", reposWeb / 5, reposNatif / 5, ""
    printf "| %-41s | %10d | %10d | %7s |\n", "Réveils au repos, 5 s", reveils, reveilsNatif, ""
    printf "| %-41s | %10.0f | %10.1f | %7.2f |\n", "Première image (ms)", premiere, fenetreNatif, premiere / fenetreNatif
    printf "\nPremière image dans le navigateur : depuis le début du chargement de la page, médiane de 7 (de %s à %s ms) ;\n", mini, maxi
    printf "natif : du lancement à la fenêtre affichée. Images pendant les mouvements de souris : %s.\n", images
    printf "Fenêtre nue dans le navigateur : %s images en 5 tours de 40 mouvements, alternés avec autant pour le jeu\n", imagesNu
    printf "(%.1f µs par image sur ces tours-là, d'\''où le rapport « jeu / fenêtre nue »).\n", redessinAlterne
    printf "Repos : navigateur %.1f ms de fil principal en 5 s, natif %.1f ms de processeur en 5 s ; réveils :\n", reposWeb, reposNatif
    printf "rappels reçus par la page (minuteurs, images, messages) ; natif : changements de contexte de ses fils.\n"
  }'

# Première image contre celle de la fenêtre nue, chargées en alternance (médianes de 9) : bureau, Pixel 5
# au processeur x4, liens de 150 ms et de 2 s ; à froid (profil vierge) et du cache (après une visite).
echo
echo "Première image (ms depuis le début du chargement, médiane de 9), jeu contre fenêtre nue chargée en"
echo "alternance ; froid : profil vierge ; cache : après une visite (travailleur hors ligne, cache HTTP) :"
printf '| %-12s | %9s | %9s | %7s | %9s | %9s | %7s |\n' Condition "jeu froid" "nue froid" rapport "jeu cache" "nue cache" rapport
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "--------------" "-----------" "-----------" "---------" "-----------" "-----------" "---------"
for condition in bureau pixel5_x4 lien_150ms lien_2s; do
  jf=$(valeurWeb "web_premiere_${condition}_jeu_froid_ms")
  [ -n "$jf" ] || continue
  nf=$(valeurWeb "web_premiere_${condition}_nue_froid_ms")
  jc=$(valeurWeb "web_premiere_${condition}_jeu_cache_ms")
  nc=$(valeurWeb "web_premiere_${condition}_nue_cache_ms")
  printf '| %-12s | %9s | %9s | %7.2f | %9s | %9s | %7.2f |\n' "$condition" "$jf" "$nf" "$(echo "$jf / $nf" | bc -l)" \
    "$jc" "$nc" "$(echo "$jc / $nc" | bc -l)"
done
echo
echo "Onglet rechargé, sa partie gardée reprise contre une partie neuve (première image, ms depuis le début du"
echo "chargement, médianes ; le même onglet, en alternance) ; une écriture de la partie (µs) :"
printf '| %-12s | %9s | %9s | %7s | %14s |\n' Condition neuve reprise rapport "écriture (µs)"
printf '|%s|%s|%s|%s|%s|\n' "--------------" "-----------" "-----------" "---------" "----------------"
for condition in bureau pixel5_x4; do
  neuve=$(valeurWeb "web_reprise_${condition}_neuve_ms")
  [ -n "$neuve" ] || continue
  printf '| %-12s | %9s | %9s | %7s | %14s |\n' "$condition" "$neuve" "$(valeurWeb "web_reprise_${condition}_reprise_ms")" \
    "$(valeurWeb "web_reprise_${condition}_rapport")" "$(valeurWeb "web_reprise_${condition}_ecriture_us")"
done
echo
echo "Étapes (ms depuis le début de la navigation, médianes ; « ⇣ » : fichier reçu, les autres : marques de"
echo "page.js et du programme) :"
echo "$web" | grep '^|'
echo "Code compilé de .wasm gardé dans le profil : $(valeurWeb web_cache_code_wasm_ko) Ko ; charge : $(cut -d' ' -f1-3 /proc/loadavg)."
echo "Téléphone : fil par image, souris qui bouge : $(valeurWeb web_telephone_redessin_us) µs" \
  "($(valeurWeb web_telephone_images) images ; objectif ≤ 20 ms)."
