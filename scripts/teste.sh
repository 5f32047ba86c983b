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

# Les tests unitaires encore une fois, sous AddressSanitizer et UndefinedBehaviorSanitizer,
# dans un dossier à part ; seuls leurs exécutables sont construits.
cmake -S "$racine" -B "$racine/build-asan" -DECHECS_SANITISEURS=ON "${options[@]}" >/dev/null
cmake --build "$racine/build-asan" -j"$(nproc)" --target testsUnitaires
cd "$racine/build-asan"
ctest --output-on-failure -j"$(nproc)" -L unitaire </dev/null
