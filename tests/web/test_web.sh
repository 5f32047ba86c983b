#!/usr/bin/env bash
# Le jeu dans Chromium, Firefox et WebKit : le site fait par scripts/web.sh dans DOSSIER/web, la première
# image du jeu de Linux prise sous Xvfb comme référence, puis les cas de navigateur.js (le MiniBrowser
# de WebKit s'ouvre sur ce même Xvfb).
# Usage : test_web.sh REPERTOIRE_DE_CONSTRUCTION
# Statut 77 (sauté) quand les archives des dépendances ou la chaîne manquent, sauf si
# ECHECS_SOURCES_EXIGEES=1 (intégration continue) : c'est alors un échec.
repertoireConstruction=$1
ici=$(cd "$(dirname "$0")" && pwd)
racine=$(cd "$ici/../.." && pwd)
# Le site et le pilote d'abord, dans un dossier à nous : la pile peut prendre dix minutes à se construire.
journaux=$(mktemp -d "${TMPDIR:-/tmp}/testWeb.XXXXXX")
trap 'rm -rf "$journaux"' EXIT

# Ce qui manque pour ce test : sauté, ou échec si on l'exige.
manque() {
  echo "$1"
  if [ "${ECHECS_SOURCES_EXIGEES:-0}" = 1 ]; then
    echo "ECHECS_SOURCES_EXIGEES=1 : ce manque est une erreur"
    echo "0 passed, 1 failed"
    exit 1
  fi
  exit 77
}

# 1. Le site, dans le dossier de construction ; la pile vient du cache.
statut=0
ECHECS_CONSTRUCTION_WEB=$repertoireConstruction/web bash "$racine/scripts/web.sh" >"$journaux/web.txt" 2>&1 ||
  statut=$?
if [ "$statut" -eq 3 ]; then
  absentes=$(sed -n 's|.*archive absente : .*/\([^/ ]*\) (origine.*|\1|p' "$journaux/web.txt" | paste -sd' ')
  manque "Sauté : archives des dépendances absentes de ${ECHECS_SOURCES:-../shared/sources} : $absentes \
(origines dans dependances/manifeste.tsv)"
elif [ "$statut" -ne 0 ] && ! command -v emcc >/dev/null; then
  manque "Sauté : Emscripten absent et non installable (paquet Debian emscripten)"
elif [ "$statut" -ne 0 ]; then
  tail -n 30 "$journaux/web.txt"
  echo "scripts/web.sh a échoué (statut $statut)"
  echo "0 passed, 1 failed"
  exit 1
fi
site=$(tail -n 1 "$journaux/web.txt")
grep '^Site construit' "$journaux/web.txt"
# La version vérifiée (-sASSERTIONS=1) à côté : elle s'arrête net si une fonction qui attend manque à
# web/asyncify.txt. Emscripten de Debian : ses modules de node et son python, comme dans scripts/web.sh.
if ! NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 nice cmake --build "$repertoireConstruction/web" -j2 --target echecsVerifie >"$journaux/verifie.txt" 2>&1; then
  tail -n 30 "$journaux/verifie.txt"
  echo "la version vérifiée (echecsVerifie) ne se construit pas"
  echo "0 passed, 1 failed"
  exit 1
fi
siteVerifie=$(dirname "$site")/siteVerifie

# 2. Les navigateurs et leurs pilotes.
pilote=$(bash "$ici/installePilote.sh") || manque "Sauté : $pilote"

# 3. La référence : la première image du jeu de Linux, sans geste, et l'échiquier fait des images.
# commun.sh prend la main sur la sortie (Xvfb, programmes et dossier des captures arrêtés ou gardés).
rm -rf "$journaux"
trap - EXIT
# shellcheck source=../fenetre/commun.sh
source "$ici/../fenetre/commun.sh"
# Une étape sans laquelle le reste n'a pas de sens : comptée, puis le bilan.
arrete() {
  echo "ÉCHEC : $1"
  rates=$((rates + 1))
  bilan
  exit 1
}
cd "$repertoireConstruction" || arrete "dossier de construction $repertoireConstruction"
demarreXvfb || arrete "Xvfb ne démarre pas"
unset SDL_VIDEODRIVER
echiquierAttendu "$dossierTest/attendu.png"
lanceEnFond ./echecs
pid=$pidLance
fenetre=$(chercheFenetre --pid "$pid") || arrete "pas de fenêtre pour le jeu de Linux"
attendEcranStable "$dossierTest/linux.png" "$fenetre" || arrete "la première image du jeu de Linux ne se stabilise pas"
touches "$fenetre" Escape
attendFin "$pid" 5
"$convertir" "$dossierTest/linux.png" -alpha off "rgb:$dossierTest/linux.rgb"
"$convertir" "$dossierTest/attendu.png" -alpha off "rgb:$dossierTest/attendu.rgb"

# 4. Les cas dans les trois moteurs ; leur bilan compté avec celui des vérifications d'ici. Puis, sur la
# version vérifiée, dans Chromium, une partie jusqu'à l'écran de fin et Échap : chaque attente y passe ; et
# une partie reprise au rechargement : le démarrage qui la demande à la page.
casNavigateur() {
  node "$ici/navigateur.js" "$@" | tee "$dossierTest/navigateur.txt"
  read -r passes _ echecs _ < <(tail -n 1 "$dossierTest/navigateur.txt")
  reussis=$((reussis + ${passes:-0}))
  rates=$((rates + ${echecs:-1}))
  [[ $passes =~ ^[0-9]+$ ]] || rates=$((rates + 1))
}
casNavigateur "$site" "$dossierTest/linux.rgb" "$dossierTest/attendu.rgb" "$dossierTest"
ECHECS_MOTEURS=chromium ECHECS_CAS=roiPris,echap,repriseRechargement casNavigateur "$siteVerifie" "$dossierTest/linux.rgb" "$dossierTest/attendu.rgb"
bilan
