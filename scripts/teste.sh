#!/usr/bin/env bash
# Prépare, construit et passe tous les tests.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
options=()
# En intégration continue, un avertissement est une erreur.
[ "${CI:-}" = "true" ] && options+=(-DECHECS_AVERTISSEMENTS_ERREURS=ON)
bash "$racine/scripts/prepare.sh" --tests "${options[@]}"
cd "$racine/build"
ctest --output-on-failure -j"$(nproc)" </dev/null
