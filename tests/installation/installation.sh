#!/usr/bin/env bash
# Installation et paquet Debian, vérifiés de bout en bout :
#  1. cmake --install dans un préfixe temporaire : programmes, fichiers, lien vers la police, icônes ;
#  2. le jeu installé, lancé d'un autre dossier comme le ferait le menu (commande « echecs » dans le PATH),
#     ouvre sa fenêtre sous un Xvfb à nous, et Échap le termine avec le statut 0 ;
#     le préfixe déplacé marche encore (essai de sprite lancé par un lien), et un échec du programme
#     remonte par le lanceur ;
#  3. les entrées de menu passent desktop-file-validate et désignent ce qui est installé ;
#  4. cpack -G DEB : dépendances et liste des fichiers du paquet, puis le jeu du paquet extrait démarre.
# Usage : installation.sh <dossier de construction>
set -u

construction=$(cd "${1:?dossier de construction attendu}" && pwd)
sources=$(cd "$(dirname "$0")/../.." && pwd)
# Xvfb, programmes en fond, recherche des fenêtres, attente bornée, bilan ; tout s'arrête à la sortie.
repertoireConstruction=$construction
source "$sources/tests/fenetre/commun.sh"

police=/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf
images_jeu=(caseBlanche.bmp caseNoire.bmp caseSelectionnee.bmp
  pieceFouNoir.bmp pieceFouBlanc.bmp pieceDameNoir.bmp pieceDameBlanc.bmp
  pieceCavalierNoir.bmp pieceCavalierBlanc.bmp pieceRoiNoir.bmp pieceRoiBlanc.bmp
  pieceTourNoir.bmp pieceTourBlanc.bmp piecePionNoir.bmp piecePionBlanc.bmp)
images_essai=(caseBlanche.jpg caseNoire.jpg sprite.png)
tailles_icone=(16 32 48 64 128 256)
tmp=$(cd "$dossierTest" && pwd -P)   # chemin réel : comparé à celui des processus

# Un échec arrête le test ; le dossier de test est gardé pour les journaux.
echec() { rates=$((rates + 1)); echo "ÉCHEC : $*" >&2; exit 1; }
ok() { reussis=$((reussis + 1)); echo "ok : $*"; }

# Lance "$@" depuis $dossier_lancement, sans pilote vidéo imposé : sa fenêtre doit apparaître,
# le processus doit être $attendu_programme (le lanceur se remplace par le programme) et tourner
# dans $attendu_dossier ; Échap le termine avec le statut 0.
lance_et_quitte() {
  local nom=$1 fenetre statut; shift
  cd "$dossier_lancement" || echec "cd $dossier_lancement"
  lanceEnFond env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$@" </dev/null >"$tmp/$nom.log" 2>&1
  cd "$sources" || exit 1
  if ! fenetre=$(chercheFenetre --pid "$pidLance"); then
    cat "$tmp/$nom.log" >&2
    kill -0 "$pidLance" 2>/dev/null || echec "$nom : s'arrête sans ouvrir de fenêtre"
    echec "$nom : aucune fenêtre au processus lancé (le lanceur doit se remplacer par le programme)"
  fi
  [ "$(readlink "/proc/$pidLance/cwd")" = "$attendu_dossier" ] ||
    echec "$nom : tourne dans $(readlink "/proc/$pidLance/cwd"), pas dans $attendu_dossier"
  [ "$(readlink "/proc/$pidLance/exe")" = "$attendu_programme" ] ||
    echec "$nom : le processus est $(readlink "/proc/$pidLance/exe"), pas $attendu_programme"
  timeout 10 xdotool windowfocus --sync "$fenetre" 2>/dev/null
  xdotool key --window "$fenetre" Escape
  attendFin "$pidLance" 10
  statut=$?
  [ "$statut" != 124 ] || echec "$nom : tourne encore 10 s après Échap"
  [ "$statut" = 0 ] || { cat "$tmp/$nom.log" >&2; echec "$nom : statut $statut après Échap"; }
  ok "$nom : fenêtre ouverte, Échap la ferme, statut 0"
}

# --- 1. Installation dans un préfixe temporaire ---

prefixe="$tmp/prefixe"
cmake --install "$construction" --prefix "$prefixe" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; echec "cmake --install"; }

verifie_installation() {
  local p=$1 f t
  for f in bin/echecs bin/essaiSprite lib/echecs/echecs lib/echecs/essaiSprite; do
    [ -f "$p/$f" ] && [ -x "$p/$f" ] || echec "$f manque ou n'est pas exécutable"
  done
  head -c2 "$p/bin/echecs" | grep -q '#!' || echec "bin/echecs n'est pas un script"
  file -b "$p/lib/echecs/echecs" | grep -q ELF || echec "lib/echecs/echecs n'est pas un programme"
  for f in "${images_jeu[@]}"; do
    cmp -s "$sources/assets/$f" "$p/share/echecs/jeu/$f" || echec "image du jeu $f absente ou différente"
  done
  for f in "${images_essai[@]}"; do
    cmp -s "$sources/assets/$f" "$p/share/echecs/essaiSprite/$f" || echec "image de l'essai $f absente ou différente"
  done
  f="$p/share/echecs/jeu/Dbbrnms.ttf"
  [ -L "$f" ] || echec "Dbbrnms.ttf n'est pas un lien"
  [ "$(readlink "$f")" = "$police" ] || echec "Dbbrnms.ttf pointe vers $(readlink "$f"), pas vers $police"
  [ -z "$(find "$p" -type f -iname '*.ttf')" ] || echec "l'installation copie une police : $(find "$p" -type f -iname '*.ttf')"
  for t in "${tailles_icone[@]}"; do
    f="$p/share/icons/hicolor/${t}x${t}/apps/echecs.png"
    file -b "$f" 2>/dev/null | grep -q "PNG image data, $t x $t," || echec "icône ${t}x${t} absente ou de mauvaise taille"
  done
}
verifie_installation "$prefixe"
[ -e "$police" ] || echec "police $police absente : paquet fonts-liberation non installé ?"
ok "installation : programmes, 15 + 3 images, lien vers la police, 6 icônes"

# --- 2. Le jeu installé, lancé d'ailleurs sous Xvfb ---

demarreXvfb || echec "Xvfb ne démarre pas"
mkdir -p "$tmp/ailleurs"
dossier_lancement="$tmp/ailleurs"

# Comme le menu : la commande de l'entrée, trouvée dans le PATH.
attendu_dossier="$prefixe/share/echecs/jeu"
attendu_programme="$prefixe/lib/echecs/echecs"
lance_et_quitte "jeu installé (commande echecs du PATH)" env PATH="$prefixe/bin:$PATH" echecs

# Le préfixe déplacé ailleurs, l'essai lancé par un lien symbolique vers son lanceur.
deplace="$tmp/autre prefixe"
mv "$prefixe" "$deplace"
mkdir -p "$tmp/liens"
ln -s "$deplace/bin/essaiSprite" "$tmp/liens/essaiSprite"
attendu_dossier="$deplace/share/echecs/essaiSprite"
attendu_programme="$deplace/lib/echecs/essaiSprite"
lance_et_quitte "essai de sprite, préfixe déplacé, par un lien" "$tmp/liens/essaiSprite"

# Un échec du programme remonte par le lanceur : une image en moins, le jeu refuse de démarrer.
mv "$deplace/share/echecs/jeu/pieceRoiNoir.bmp" "$tmp/"
cd "$tmp/ailleurs" || exit 1
lanceEnFond env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$deplace/bin/echecs" </dev/null >"$tmp/manque.log" 2>&1
cd "$sources" || exit 1
attendFin "$pidLance" 20
statut=$?
[ "$statut" != 124 ] || echec "sans pieceRoiNoir.bmp, le jeu tourne encore après 20 s"
[ "$statut" != 0 ] || echec "sans pieceRoiNoir.bmp, le lanceur rend 0"
grep -q pieceRoiNoir.bmp "$tmp/manque.log" || { cat "$tmp/manque.log" >&2; echec "l'image manquante n'est pas nommée"; }
mv "$tmp/pieceRoiNoir.bmp" "$deplace/share/echecs/jeu/"
ok "lanceur : le statut d'échec ($statut) du jeu remonte"

# --- 3. Entrées de menu ---

entrees=("$deplace"/share/applications/*.desktop)
[ -f "$deplace/share/applications/echecs.desktop" ] || echec "echecs.desktop n'est pas installé"
for e in "${entrees[@]}"; do
  desktop-file-validate "$e" || echec "$(basename "$e") ne passe pas desktop-file-validate"
  programme=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$e" | head -n1)
  [ -x "$deplace/bin/$programme" ] || echec "$(basename "$e") : Exec=$programme, absent de bin/"
  icone=$(sed -n 's/^Icon=//p' "$e" | head -n1)
  [ -f "$deplace/share/icons/hicolor/48x48/apps/$icone.png" ] || echec "$(basename "$e") : icône $icone non installée"
  if [ "$programme" = essaiSprite ]; then
    grep -q '^Comment=.*Échap' "$e" || echec "$(basename "$e") : le commentaire doit dire qu'on quitte par Échap"
  fi
done
grep -qx 'Name=Échecs' "$deplace/share/applications/echecs.desktop" || echec "echecs.desktop : nom"
grep -q '^Comment=.*échecs' "$deplace/share/applications/echecs.desktop" || echec "echecs.desktop : commentaire"
grep -q '^Categories=.*\bGame;.*\bBoardGame;' "$deplace/share/applications/echecs.desktop" ||
  echec "echecs.desktop : catégories Game et BoardGame"
ok "entrées de menu valides : ${#entrees[@]}"

# --- 4. Paquet Debian ---

cpack -G DEB -B "$tmp/paquet" --config "$construction/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; echec "cpack -G DEB"; }
paquets=("$tmp"/paquet/*.deb)
[ ${#paquets[@]} = 1 ] && [ -f "${paquets[0]}" ] || echec "cpack devait faire un seul .deb : ${paquets[*]}"
deb=${paquets[0]}
champ() { dpkg-deb -f "$deb" "$1"; }
[ "$(champ Package)" = echecs ] || echec "nom du paquet : $(champ Package)"
[ "$(champ Architecture)" = "$(dpkg --print-architecture)" ] || echec "architecture : $(champ Architecture)"
[ "$(champ Section)" = games ] || echec "section : $(champ Section)"
grep -Eq '^[^<]+ <[^@> ]+@[^> ]+>$' <<<"$(champ Maintainer)" || echec "mainteneur : « $(champ Maintainer) »"
[ -n "$(champ Version)" ] && [ -n "$(champ Description)" ] || echec "version ou description vide"

depends=$(champ Depends)
echo "Depends: $depends"
# Une dépendance par élément, alternatives comprises (« a | b »), sans les versions.
noms_dependances=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | sed '/^$/d')
for besoin in 'libsdl1.2debian|libsdl1.2-compat-shim' libsdl-ttf2.0-0 libsdl-image1.2 fonts-liberation; do
  grep -Eqx "$besoin" <<<"$noms_dependances" || echec "Depends ne nomme pas $besoin : $depends"
done
# La police liée appartient bien au paquet dont on dépend.
[ "$(dpkg -S "$police" 2>/dev/null | cut -d: -f1)" = fonts-liberation ] ||
  echec "$police n'est pas fournie par fonts-liberation"
ok "dépendances du paquet"

dpkg-deb -c "$deb" >"$tmp/contenu" || echec "dpkg-deb -c"
fichiers=$(awk '$1 !~ /^d/ {print $6}' "$tmp/contenu" | sort)
attendus=$( {
  printf '%s\n' ./usr/bin/echecs ./usr/bin/essaiSprite ./usr/lib/echecs/echecs ./usr/lib/echecs/essaiSprite \
    ./usr/share/echecs/jeu/Dbbrnms.ttf ./usr/share/applications/echecs.desktop
  for f in "${images_jeu[@]}"; do echo "./usr/share/echecs/jeu/$f"; done
  for f in "${images_essai[@]}"; do echo "./usr/share/echecs/essaiSprite/$f"; done
  for t in "${tailles_icone[@]}"; do echo "./usr/share/icons/hicolor/${t}x${t}/apps/echecs.png"; done
  for e in "${entrees[@]}"; do echo "./usr/share/applications/$(basename "$e")"; done
} | sort -u)
if [ "$fichiers" != "$attendus" ]; then
  diff <(echo "$attendus") <(echo "$fichiers") >&2
  echec "liste des fichiers du paquet (< attendu, > dans le paquet)"
fi
grep -Eq "^l.* \./usr/share/echecs/jeu/Dbbrnms\.ttf -> $police\$" "$tmp/contenu" ||
  echec "le paquet ne lie pas Dbbrnms.ttf à $police"
ok "liste des fichiers du paquet ($(wc -l <<<"$fichiers") fichiers)"

# Le contenu du paquet, extrait ailleurs, donne un jeu qui démarre.
dpkg-deb -x "$deb" "$tmp/racine" || echec "dpkg-deb -x"
verifie_installation "$tmp/racine/usr"
attendu_dossier="$tmp/racine/usr/share/echecs/jeu"
attendu_programme="$tmp/racine/usr/lib/echecs/echecs"
lance_et_quitte "jeu du paquet extrait" "$tmp/racine/usr/bin/echecs"

bilan
