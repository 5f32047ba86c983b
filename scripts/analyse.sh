#!/usr/bin/env bash
# Analyse statique de notre code C et C++ par clang-tidy, réglé par .clang-tidy à la racine.
# Usage : analyse.sh [DOSSIER_DE_CONSTRUCTION]   (build/ par défaut ; il y faut compile_commands.json)
# Rend 0 seulement si clang-tidy ne signale rien.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
construction=$(cd "${1:-$racine/build}" && pwd)
base=$construction/compile_commands.json
command -v clang-tidy >/dev/null || { echo "clang-tidy manque (paquet clang-tidy)" >&2; exit 1; }
[ -f "$base" ] || { echo "Pas de $base : configurer d'abord avec cmake" >&2; exit 1; }

# Nos fichiers : tout ce que la base compile sous la racine, hors dossiers de construction.
mapfile -t fichiers < <(sed -n 's/^ *"file": *"\(.*\)",\{0,1\} *$/\1/p' "$base" |
  grep "^$racine/" | grep -v "^$racine/build" | sort -u)
[ ${#fichiers[@]} -gt 0 ] || { echo "Aucun fichier à analyser dans $base" >&2; exit 1; }
echo "clang-tidy : ${#fichiers[@]} fichiers"
# Les avertissements sont des erreurs (.clang-tidy) : xargs rend non nul au premier fichier fautif.
printf '%s\n' "${fichiers[@]}" | xargs -P"$(nproc)" -n 2 clang-tidy -p "$construction" --quiet
echo "clang-tidy : rien à signaler"
