#!/usr/bin/env bash
# Archives des dépendances : chaque absente est dite avec son origine (statut 3), une archive
# d'une autre empreinte est refusée en une ligne (statut 1), rien n'est construit dans ces cas.
# Usage : verifieArchives.sh REPERTOIRE_DE_CONSTRUCTION
repertoireConstruction=${1:?dossier de construction attendu}
source "$(dirname "$0")/../fenetre/commun.sh"
racine=$(cd "$(dirname "$0")/../.." && pwd)
manifeste=$racine/dependances/manifeste.tsv
dossier=$dossierTest

archives=$(grep -v '^#' "$manifeste" | cut -f1)
nombre=$(echo "$archives" | wc -l)
premiere=$(echo "$archives" | head -n 1)
origine=$(grep -v '^#' "$manifeste" | head -n 1 | cut -f2)

# Cas : dossier des archives, préparation, statut attendu, lignes attendues sur stderr, motif de chacune.
cas=(
  "vide|true|3|$nombre|archive absente : .* \\(origine : https://"
  "empreinte fausse|echo abîmée >\"\$sources/$premiere\"|1|1|$premiere refusée : sha256 [0-9a-f]{64} au lieu de [0-9a-f]{64}$"
)
for ligneCas in "${cas[@]}"; do
  IFS='|' read -r nom preparation statutAttendu lignesAttendues motif <<<"$ligneCas"
  sources=$dossier/$nom
  mkdir -p "$sources"
  eval "$preparation"
  XDG_CACHE_HOME=$dossier/cache ECHECS_SOURCES=$sources bash "$racine/dependances/construit.sh" windows \
    >"$dossier/sortie" 2>"$dossier/erreurs-$nom"
  verifie "$nom : statut" "$statutAttendu" "$?"
  verifie "$nom : lignes sur stderr" "$lignesAttendues" "$(wc -l <"$dossier/erreurs-$nom")"
  verifie "$nom : chaque ligne dit ce qui ne va pas" "$lignesAttendues" "$(grep -cE "$motif" "$dossier/erreurs-$nom")"
  verifie "$nom : rien sur stdout" "" "$(cat "$dossier/sortie")"
  verifie "$nom : rien construit" "" "$(ls "$dossier/cache" 2>/dev/null)"
done
verifie "l'origine de l'archive absente est celle du manifeste" 1 \
  "$(grep -cF "$premiere (origine : $origine)" "$dossier/erreurs-vide")"
bilan
