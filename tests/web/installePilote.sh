#!/usr/bin/env bash
# Le navigateur et son pilote : chromium de Debian, puppeteer-core à la version du fichier de verrou
# (npm ci, une fois par verrou). Statut 77 et une ligne quand l'un d'eux ne peut pas être installé.
ici=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/paquets.sh
source "$ici/../../scripts/paquets.sh"
command -v chromium >/dev/null || installePaquets chromium >/dev/null ||
  { echo "chromium absent et non installable (paquet Debian chromium)"; exit 77; }
command -v npm >/dev/null || installePaquets npm >/dev/null ||
  { echo "npm absent et non installable (paquet Debian npm)"; exit 77; }
if ! cmp -s "$ici/package-lock.json" "$ici/node_modules/.verrou-installe" 2>/dev/null; then
  (cd "$ici" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    { echo "npm ci a échoué (registre npm injoignable ?)"; exit 77; }
  cp "$ici/package-lock.json" "$ici/node_modules/.verrou-installe"
fi
