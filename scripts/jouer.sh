#!/usr/bin/env bash
# Prépare, construit et lance la partie (sans les tests, qui ne servent pas à jouer).
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
bash "$racine/scripts/prepare.sh"
cd "${ECHECS_CONSTRUCTION:-$racine/build}"
exec ./echecs
