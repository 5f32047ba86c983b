# Installation des paquets Debian qui manquent (à sourcer depuis bash).
#   installePaquets paquet...   # rien à faire si tous sont là ; sinon apt-get update puis install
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
