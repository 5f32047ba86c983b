# Réveils d'un programme au repos, lus dans /proc (à sourcer depuis bash) :
#   reveils PID SECONDES [FIL]   # écrit « RÉVEILS MS » : commutations de contexte (volontaires et
#                                # non) et millisecondes de processeur pendant SECONDES, du fil FIL
#                                # de PID, ou de tous ses fils sans FIL ; statut 1 si PID est parti.
# Un fil qui dort sans rien attendre d'autre que ses événements ne commute pas : chaque réveil compte.
# Sous Wine, « wine prog.exe » devient le processus du programme sans changer de numéro, et son fil
# principal porte ce numéro : « reveils "$pid" 5 "$pid" ». Chaque réveil du fil y coûte plusieurs
# commutations (une par requête au serveur de Wine ou au serveur X) : comparer à une fenêtre nue
# lancée de même.

# Somme « COMMUTATIONS TICKS » des fils $2 (motif) du processus $1.
etatFils() {
  local chemin commutations=0 ticks=0 v n utime stime
  for chemin in /proc/"$1"/task/$2; do
    [ -r "$chemin/status" ] || continue
    v=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$chemin/status" 2>/dev/null)
    n=$(sed -n 's/^nonvoluntary_ctxt_switches:[[:space:]]*//p' "$chemin/status" 2>/dev/null)
    # Champs 14 et 15 de stat, comptés après la parenthèse fermante : le nom peut porter des espaces.
    read -r _ _ _ _ _ _ _ _ _ _ _ utime stime _ 2>/dev/null <<<"$(sed 's/.*) //' "$chemin/stat" 2>/dev/null)"
    if [ -z "$v" ] || [ -z "$n" ] || [ -z "$stime" ]; then continue; fi
    commutations=$((commutations + v + n))
    ticks=$((ticks + utime + stime))
  done
  echo "$commutations $ticks"
}

reveils() {
  local pid=$1 duree=$2 fil=${3:-*} avant apres
  [ -d "/proc/$pid" ] || return 1
  read -r -a avant <<<"$(etatFils "$pid" "$fil")"
  sleep "$duree"
  [ -d "/proc/$pid" ] || return 1
  read -r -a apres <<<"$(etatFils "$pid" "$fil")"
  echo "$((apres[0] - avant[0])) $(((apres[1] - avant[1]) * 1000 / $(getconf CLK_TCK)))"
}
