#!/usr/bin/env bash
# Les navigateurs et leurs pilotes : chromium et firefox-esr de Debian (puppeteer-core), le MiniBrowser de
# WebKitGTK et WebKitWebDriver (selenium-webdriver), les modules de node à la version du fichier de verrou
# (npm ci, une fois par verrou). Statut 77 et une ligne quand l'un d'eux ne peut pas être installé.
ici=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/paquets.sh
source "$ici/../../scripts/paquets.sh"
# Le MiniBrowser vient avec libwebkit2gtk-4.1-0 ; xdotool donne à WebKit son vrai clic droit.
paquets=(chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xdotool)
installePaquets "${paquets[@]}" >/dev/null ||
  { echo "navigateurs absents et non installables (paquets Debian ${paquets[*]})"; exit 77; }
command -v npm >/dev/null || installePaquets npm >/dev/null ||
  { echo "npm absent et non installable (paquet Debian npm)"; exit 77; }
if ! cmp -s "$ici/package-lock.json" "$ici/node_modules/.verrou-installe" 2>/dev/null; then
  (cd "$ici" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    { echo "npm ci a échoué (registre npm injoignable ?)"; exit 77; }
  cp "$ici/package-lock.json" "$ici/node_modules/.verrou-installe"
fi
