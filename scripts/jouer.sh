#!/usr/bin/env bash
# Prépare, construit et lance la partie.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
bash "$racine/scripts/prepare.sh"
cd "$racine/build"
exec ./echecs
