#!/usr/bin/env bash
# Vérifie que nos sources C et C++ suivent .clang-format (accolades sur leur ligne, 4 espaces).
# Usage : style.sh [--corrige]   (--corrige : les remet en forme sur place)
# Rend 0 seulement si aucun fichier n'est à reprendre.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
command -v clang-format >/dev/null || { echo "clang-format manque (paquet clang-format)" >&2; exit 1; }

# Nos fichiers : ceux que suit git, ou à défaut ceux de nos dossiers de sources.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t fichiers < <(git ls-files --cached --others --exclude-standard '*.c' '*.cpp' '*.h')
else
  mapfile -t fichiers < <(find echecs essaiSprite plateforme windows mesures outils tests -name '*.c' -o -name '*.cpp' -o -name '*.h' | sort)
fi
[ ${#fichiers[@]} -gt 0 ] || { echo "Aucun source à vérifier" >&2; exit 1; }

if [ "${1:-}" = --corrige ]; then
  clang-format -i "${fichiers[@]}"
  echo "clang-format : ${#fichiers[@]} fichiers remis en forme"
else
  clang-format --dry-run --Werror "${fichiers[@]}"
  echo "clang-format : ${#fichiers[@]} fichiers, rien à reprendre"
fi
