# Installation des paquets Debian qui manquent (à sourcer depuis bash).
#   installePaquets paquet...   # rien à faire si tous sont là ; sinon apt-get update puis install
#   policeDuJeu                 # écrit le chemin de la police du paquet fonts-liberation, ou rien
# En root, ou par sudo. Rend le statut d'apt-get.

installePaquets() {
  local manquants=() p sudo=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
  done
  [ ${#manquants[@]} -gt 0 ] || return 0
  echo "Installation : ${manquants[*]}"
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}" </dev/null
}

# La police du jeu (Dbbrnms.ttf une fois copiée), là où Debian la pose.
policeDuJeu() {
  local dossier
  for dossier in /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2; do
    [ -f "$dossier/LiberationSansNarrow-Regular.ttf" ] && echo "$dossier/LiberationSansNarrow-Regular.ttf" && return 0
  done
  return 0
}
