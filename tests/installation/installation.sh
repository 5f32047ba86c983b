#!/usr/bin/env bash
# Installation et paquet Debian, vérifiés de bout en bout :
#  1. cmake --install dans un préfixe temporaire, disposition des jeux Debian : programmes, fichiers,
#     lien absolu vers la police (hors du préfixe), icônes, pages de manuel, copyright et changelog ;
#  2. le jeu installé, lancé d'un autre dossier comme le ferait le menu (commande « echecs » dans le PATH),
#     ouvre sa fenêtre sous un Xvfb à nous, et Échap le termine avec le statut 0 ;
#     le préfixe déplacé marche encore (essai de sprite lancé par un lien), et un échec du programme
#     remonte par le lanceur ;
#  3. les entrées de menu passent desktop-file-validate et désignent ce qui est installé ;
#     la fiche AppStream passe appstreamcli validate et désigne l'entrée du jeu ;
#  4. cpack -G DEB : dépendances et liste des fichiers du paquet, lien relatif vers la police,
#     lintian sans erreur ni avertissement, puis le jeu du paquet extrait démarre.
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
identifiant=org.example.echecs   # identifiant AppStream, nom de l'entrée de menu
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
  touches "$fenetre" Escape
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

# verifie_installation <préfixe> <cible attendue du lien Dbbrnms.ttf>
verifie_installation() {
  local p=$1 cible=$2 f t
  for f in games/echecs games/essaiSprite lib/games/echecs/echecs lib/games/echecs/essaiSprite; do
    [ -f "$p/$f" ] && [ -x "$p/$f" ] || echec "$f manque ou n'est pas exécutable"
  done
  head -c2 "$p/games/echecs" | grep -q '#!' || echec "games/echecs n'est pas un script"
  file -b "$p/lib/games/echecs/echecs" | grep -q ELF || echec "lib/games/echecs/echecs n'est pas un programme"
  for f in "${images_jeu[@]}"; do
    cmp -s "$sources/assets/$f" "$p/share/games/echecs/jeu/$f" || echec "image du jeu $f absente ou différente"
  done
  for f in "${images_essai[@]}"; do
    cmp -s "$sources/assets/$f" "$p/share/games/echecs/essaiSprite/$f" ||
      echec "image de l'essai $f absente ou différente"
  done
  f="$p/share/games/echecs/jeu/Dbbrnms.ttf"
  [ -L "$f" ] || echec "Dbbrnms.ttf n'est pas un lien"
  [ "$(readlink "$f")" = "$cible" ] || echec "Dbbrnms.ttf pointe vers $(readlink "$f"), pas vers $cible"
  [ -z "$(find "$p" -type f -iname '*.ttf')" ] || echec "l'installation copie une police : $(find "$p" -type f -iname '*.ttf')"
  for t in "${tailles_icone[@]}"; do
    f="$p/share/icons/hicolor/${t}x${t}/apps/echecs.png"
    file -b "$f" 2>/dev/null | grep -q "PNG image data, $t x $t," || echec "icône ${t}x${t} absente ou de mauvaise taille"
  done
  # Pages de manuel en section 6, compressées sans nom ni date (octets 4 à 7 de l'en-tête gzip à zéro).
  for f in echecs essaiSprite; do
    t="$p/share/man/man6/$f.6.gz"
    gzip -t "$t" 2>/dev/null || echec "page de manuel $f.6.gz absente ou abîmée"
    [ "$(od -An -tx1 -j3 -N5 "$t" | tr -d ' ')" = 0000000000 ] ||
      echec "$f.6.gz garde un nom ou une date de fichier (gzip -9n attendu)"
    zcat "$t" | grep -q "^$f \\\\- " || echec "$f.6 : la section NOM ne nomme pas $f"
  done
  [ -f "$p/share/doc/echecs/copyright" ] || echec "share/doc/echecs/copyright absent"
  gzip -t "$p/share/doc/echecs/changelog.gz" 2>/dev/null || echec "share/doc/echecs/changelog.gz absent ou abîmé"
}
verifie_installation "$prefixe" "$police"
[ -e "$police" ] || echec "police $police absente : paquet fonts-liberation non installé ?"
ok "installation : programmes, 15 + 3 images, lien absolu vers la police, 6 icônes, 2 pages de manuel"

# Les pages de manuel passent le contrôle de groff que fait lintian : aucun avertissement.
for f in echecs essaiSprite; do
  avertissements=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$prefixe/share/man/man6/$f.6.gz" 2>&1 >/dev/null)
  [ -z "$avertissements" ] || echec "$f.6 : groff avertit : $avertissements"
done
ok "pages de manuel sans avertissement de groff"

# Copyright lisible par machine (format DEP-5) : chaque paragraphe Files a son Copyright et sa
# License, et chaque licence nommée a son texte dans un paragraphe License à part.
copyright="$prefixe/share/doc/echecs/copyright"
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  echec "copyright : première ligne Format du format lisible par machine attendue"
awk -v RS= '/(^|\n)Files:/ && !(/\nCopyright:/ && /\nLicense:/) {exit 1}' "$copyright" ||
  echec "copyright : un paragraphe Files sans Copyright ou sans License"
for licence in $(sed -n 's/^License: //p' "$copyright" | sed 's/ and /\n/g; s/ or /\n/g' | sort -u); do
  awk -v RS= -v l="$licence" '$1 == "License:" && $2 == l && NF > 2 {trouve = 1} END {exit !trouve}' "$copyright" ||
    echec "copyright : licence $licence sans son texte"
done
ok "copyright au format lisible par machine"

# --- 2. Le jeu installé, lancé d'ailleurs sous Xvfb ---

demarreXvfb || echec "Xvfb ne démarre pas"
mkdir -p "$tmp/ailleurs"
dossier_lancement="$tmp/ailleurs"

# Comme le menu : la commande de l'entrée, trouvée dans le PATH.
attendu_dossier="$prefixe/share/games/echecs/jeu"
attendu_programme="$prefixe/lib/games/echecs/echecs"
lance_et_quitte "jeu installé (commande echecs du PATH)" env PATH="$prefixe/games:$PATH" echecs

# Le préfixe déplacé ailleurs, l'essai lancé par un lien symbolique vers son lanceur.
deplace="$tmp/autre prefixe"
mv "$prefixe" "$deplace"
mkdir -p "$tmp/liens"
ln -s "$deplace/games/essaiSprite" "$tmp/liens/essaiSprite"
attendu_dossier="$deplace/share/games/echecs/essaiSprite"
attendu_programme="$deplace/lib/games/echecs/essaiSprite"
lance_et_quitte "essai de sprite, préfixe déplacé, par un lien" "$tmp/liens/essaiSprite"

# Un échec du programme remonte par le lanceur : une image en moins, le jeu refuse de démarrer.
mv "$deplace/share/games/echecs/jeu/pieceRoiNoir.bmp" "$tmp/"
cd "$tmp/ailleurs" || exit 1
lanceEnFond env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$deplace/games/echecs" </dev/null >"$tmp/manque.log" 2>&1
cd "$sources" || exit 1
attendFin "$pidLance" 20
statut=$?
[ "$statut" != 124 ] || echec "sans pieceRoiNoir.bmp, le jeu tourne encore après 20 s"
[ "$statut" != 0 ] || echec "sans pieceRoiNoir.bmp, le lanceur rend 0"
grep -q pieceRoiNoir.bmp "$tmp/manque.log" || { cat "$tmp/manque.log" >&2; echec "l'image manquante n'est pas nommée"; }
mv "$tmp/pieceRoiNoir.bmp" "$deplace/share/games/echecs/jeu/"
ok "lanceur : le statut d'échec ($statut) du jeu remonte"

# --- 3. Entrées de menu ---

entrees=("$deplace"/share/applications/*.desktop)
entree="$deplace/share/applications/$identifiant.desktop"
[ -f "$entree" ] || echec "$identifiant.desktop n'est pas installé"
for e in "${entrees[@]}"; do
  desktop-file-validate "$e" || echec "$(basename "$e") ne passe pas desktop-file-validate"
  programme=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$e" | head -n1)
  [ -x "$deplace/games/$programme" ] || echec "$(basename "$e") : Exec=$programme, absent de games/"
  icone=$(sed -n 's/^Icon=//p' "$e" | head -n1)
  [ -f "$deplace/share/icons/hicolor/48x48/apps/$icone.png" ] || echec "$(basename "$e") : icône $icone non installée"
  if [ "$programme" = essaiSprite ]; then
    grep -q '^Comment=.*Échap' "$e" || echec "$(basename "$e") : le commentaire doit dire qu'on quitte par Échap"
  fi
done
grep -qx 'Name=Échecs' "$entree" || echec "$identifiant.desktop : nom"
grep -q '^Comment=.*échecs' "$entree" || echec "$identifiant.desktop : commentaire"
grep -q '^Categories=.*\bGame;.*\bBoardGame;' "$entree" ||
  echec "$identifiant.desktop : catégories Game et BoardGame"
ok "entrées de menu valides : ${#entrees[@]}"

# Fiche AppStream : valide sans erreur, avertissement ni remarque (--strict) ; elle désigne l'entrée de
# menu et la commande installées, a un résumé en anglais et en français, une capture en https et un
# classement du contenu.
fiche="$deplace/share/metainfo/$identifiant.metainfo.xml"
[ -f "$fiche" ] || echec "share/metainfo/$identifiant.metainfo.xml n'est pas installée"
appstreamcli validate --no-net --strict "$fiche" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log" >&2; echec "appstreamcli validate refuse la fiche AppStream"; }
grep -q "<id>$identifiant</id>" "$fiche" || echec "fiche AppStream : identifiant autre que $identifiant"
lancable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$fiche")
[ -n "$lancable" ] && [ -f "$deplace/share/applications/$lancable" ] ||
  echec "fiche AppStream : entrée de menu « $lancable » non installée"
binaire=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$fiche")
[ -n "$binaire" ] && [ -x "$deplace/games/$binaire" ] || echec "fiche AppStream : commande « $binaire » absente de games/"
grep -q '<summary>[^<]' "$fiche" || echec "fiche AppStream : pas de résumé en anglais"
grep -q '<summary xml:lang="fr">[^<]' "$fiche" || echec "fiche AppStream : pas de résumé en français"
grep -q '<image>https://[^<]*\.png</image>' "$fiche" || echec "fiche AppStream : pas de capture en https"
grep -q '<content_rating type="oars-' "$fiche" || echec "fiche AppStream : pas de classement du contenu"
ok "fiche AppStream valide : $lancable, commande $binaire"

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
  printf '%s\n' ./usr/games/echecs ./usr/games/essaiSprite \
    ./usr/lib/games/echecs/echecs ./usr/lib/games/echecs/essaiSprite \
    ./usr/share/games/echecs/jeu/Dbbrnms.ttf ./usr/share/applications/$identifiant.desktop \
    ./usr/share/metainfo/$identifiant.metainfo.xml \
    ./usr/share/man/man6/echecs.6.gz ./usr/share/man/man6/essaiSprite.6.gz \
    ./usr/share/doc/echecs/copyright ./usr/share/doc/echecs/changelog.gz
  for f in "${images_jeu[@]}"; do echo "./usr/share/games/echecs/jeu/$f"; done
  for f in "${images_essai[@]}"; do echo "./usr/share/games/echecs/essaiSprite/$f"; done
  for t in "${tailles_icone[@]}"; do echo "./usr/share/icons/hicolor/${t}x${t}/apps/echecs.png"; done
  for e in "${entrees[@]}"; do echo "./usr/share/applications/$(basename "$e")"; done
} | sort -u)
if [ "$fichiers" != "$attendus" ]; then
  diff <(echo "$attendus") <(echo "$fichiers") >&2
  echec "liste des fichiers du paquet (< attendu, > dans le paquet)"
fi
# Dans le paquet, la police est sous le même préfixe /usr : lien relatif, qui mène à la police
# de la racine où le paquet est installé.
lien_relatif=$(realpath -m --relative-to=/usr/share/games/echecs/jeu "$police")
[ "${lien_relatif#/}" = "$lien_relatif" ] || echec "police $police : pas de chemin relatif depuis /usr"
grep -Fq " ./usr/share/games/echecs/jeu/Dbbrnms.ttf -> $lien_relatif" "$tmp/contenu" ||
  echec "le paquet ne lie pas Dbbrnms.ttf à $lien_relatif : $(grep Dbbrnms "$tmp/contenu")"
ok "liste des fichiers du paquet ($(wc -l <<<"$fichiers") fichiers), lien relatif vers la police"

# lintian : ni erreur ni avertissement. En root (intégration continue), il le signale sur une ligne
# à part, seule sortie tolérée.
lintian --fail-on error,warning --display-level '>=warning' "$deb" >"$tmp/lintian.log" 2>&1
statut=$?
sortie=$(grep -vx 'running with root privileges is not recommended!' "$tmp/lintian.log")
[ "$statut" = 0 ] && [ -z "$sortie" ] || { cat "$tmp/lintian.log" >&2; echec "lintian (statut $statut)"; }
ok "lintian : ni erreur ni avertissement"

# Le contenu du paquet, extrait ailleurs, donne un jeu qui démarre ; la police y est celle de
# fonts-liberation, comme si la dépendance était installée dans cette racine.
dpkg-deb -x "$deb" "$tmp/racine" || echec "dpkg-deb -x"
verifie_installation "$tmp/racine/usr" "$lien_relatif"
mkdir -p "$tmp/racine$(dirname "$police")"
ln -s "$police" "$tmp/racine$police"
[ "$(readlink -f "$tmp/racine/usr/share/games/echecs/jeu/Dbbrnms.ttf")" = "$(readlink -f "$police")" ] ||
  echec "Dbbrnms.ttf du paquet extrait ne mène pas à la police de la racine"
attendu_dossier="$tmp/racine/usr/share/games/echecs/jeu"
attendu_programme="$tmp/racine/usr/lib/games/echecs/echecs"
lance_et_quitte "jeu du paquet extrait" "$tmp/racine/usr/games/echecs"

bilan
