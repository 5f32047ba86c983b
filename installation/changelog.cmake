# Le changelog du paquet Debian, tiré de NEWS.md (à côté du README) : une entrée par version, dans l'ordre de la
# page (la plus récente en tête), ses points repris tels quels, sans les marques de Markdown (` et **), coupés à
# moins de 80 colonnes comme lintian les veut. Inclus par installation/CMakeLists.txt, à la configuration.
#
# NEWS.md : ce qui précède le premier titre de version est pour le lecteur seul ; chaque version a un titre
# « ## 1.0 — 16 décembre 2026 » (version, tiret cadratin, date en français), puis seulement des points « - »,
# chacun continué sur les lignes qui suivent, en retrait de deux espaces ; les lignes vides sont permises.
# Toute autre ligne arrête la configuration, en la citant. lintian vérifie l'orthographe anglaise du changelog :
# « installe », par exemple, lui est une faute (le test installation le dit) ; « pose » passe.
#
# ecrisChangelog(NEWS.md sortie mainteneur varVersion varDate) : écrit le changelog dans sortie ; rend la
# version la plus récente et sa date (AAAA-MM-JJ) dans varVersion et varDate.

set(ECHECS_MOIS janvier février mars avril mai juin juillet août septembre octobre novembre décembre)
set(ECHECS_MOIS_ANGLAIS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(ECHECS_JOURS_ANGLAIS Sun Mon Tue Wed Thu Fri Sat)

# Le jour de la semaine d'une date (0 : dimanche), par la méthode de Sakamoto.
function(jourDeLaSemaine annee mois jour variable)
  set(decalages 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR rang "${mois} - 1")
  list(GET decalages ${rang} decalage)
  if(mois LESS 3)
    math(EXPR annee "${annee} - 1")
  endif()
  math(EXPR jourSemaine "(${annee} + ${annee} / 4 - ${annee} / 100 + ${annee} / 400 + ${decalage} + ${jour}) % 7")
  set(${variable} ${jourSemaine} PARENT_SCOPE)
endfunction()

# Un point, coupé en lignes de 79 octets au plus : lintian en veut 80 caractères au plus, et un caractère a au
# moins un octet.
# Les espaces de la typographie française, devant : ; ! ? » et après «, ne coupent pas.
function(coupePoint point variable)
  string(REGEX REPLACE " ([:;!?»])" "<esp>\\1" point "${point}")
  string(REGEX REPLACE " (<pv>)" "<esp>\\1" point "${point}")
  string(REPLACE "« " "«<esp>" point "${point}")
  string(REGEX MATCHALL "[^ ]+" mots "${point}")
  set(texte "")
  set(ligne "  *")
  foreach(mot IN LISTS mots)
    # Mesurée telle qu'elle sera écrite : chaque mot mis de côté y vaut son seul caractère.
    string(REGEX REPLACE "<(esp|pv|co|cf)>" "_" vue "${ligne} ${mot}")
    string(LENGTH "${vue}" longueur)
    if(longueur GREATER 79 AND NOT ligne STREQUAL "  *" AND NOT ligne STREQUAL "   ")
      string(APPEND texte "${ligne}\n")
      set(ligne "   ")
    endif()
    string(APPEND ligne " ${mot}")
  endforeach()
  string(APPEND texte "${ligne}\n")
  string(REPLACE "<esp>" " " texte "${texte}")
  set(${variable} "${texte}" PARENT_SCOPE)
endfunction()

function(ecrisChangelog nouveautes sortie mainteneur varVersion varDate)
  # Lignes de la page ; « ; », « [ » et « ] », qui ont un sens dans les listes de CMake, mis de côté.
  file(READ ${nouveautes} page)
  string(REPLACE ";" "<pv>" page "${page}")
  string(REPLACE "[" "<co>" page "${page}")
  string(REPLACE "]" "<cf>" page "${page}")
  string(REPLACE "\n" ";" lignes "${page}")

  set(changelog "")
  set(version "")
  set(premiereVersion "")
  set(premiereDate "")
  set(point "")
  set(numero 0)
  # Une ligne de plus, vide, à la fin : le dernier point et la dernière entrée sont écrits comme les autres.
  foreach(ligne IN LISTS lignes ITEMS "## fin")
    math(EXPR numero "${numero} + 1")
    # La ligne telle que dans la page, pour les messages.
    string(REPLACE "<pv>" ";" lue "${ligne}")
    string(REPLACE "<co>" "[" lue "${lue}")
    string(REPLACE "<cf>" "]" lue "${lue}")
    # Un point fini : au début d'un autre, d'une ligne vide ou d'un titre.
    if(NOT point STREQUAL "" AND NOT ligne MATCHES "^  [^ ]")
      string(REPLACE "`" "" point "${point}")
      string(REPLACE "**" "" point "${point}")
      coupePoint("${point}" lignesPoint)
      string(APPEND changelog "${lignesPoint}")
      set(point "")
    endif()
    if(ligne MATCHES "^## ")
      if(NOT version STREQUAL "")
        string(APPEND changelog "\n -- ${mainteneur}  ${dateDebian}\n")
      endif()
      if(ligne STREQUAL "## fin")
        break()
      endif()
      if(NOT ligne MATCHES "^## ([0-9][0-9.]*) — ([0-9]+) ([^ ]+) ([0-9][0-9][0-9][0-9])$")
        message(FATAL_ERROR "${nouveautes}, ligne ${numero} : titre de version attendu (« ## 1.0 — 16 décembre "
          "2026 »), lu « ${lue} »")
      endif()
      set(version ${CMAKE_MATCH_1})
      set(jour ${CMAKE_MATCH_2})
      set(annee ${CMAKE_MATCH_4})
      list(FIND ECHECS_MOIS "${CMAKE_MATCH_3}" rangMois)
      if(rangMois EQUAL -1 OR jour LESS 1 OR jour GREATER 31)
        message(FATAL_ERROR "${nouveautes}, ligne ${numero} : date inconnue « ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} "
          "${CMAKE_MATCH_4} »")
      endif()
      math(EXPR mois "${rangMois} + 1")
      jourDeLaSemaine(${annee} ${mois} ${jour} jourSemaine)
      list(GET ECHECS_JOURS_ANGLAIS ${jourSemaine} nomJour)
      list(GET ECHECS_MOIS_ANGLAIS ${rangMois} nomMois)
      string(LENGTH "${jour}" chiffres)
      if(chiffres EQUAL 1)
        set(jour 0${jour})
      endif()
      set(dateDebian "${nomJour}, ${jour} ${nomMois} ${annee} 12:00:00 +0100")
      if(premiereVersion STREQUAL "")
        set(premiereVersion ${version})
        if(mois LESS 10)
          set(mois 0${mois})
        endif()
        set(premiereDate ${annee}-${mois}-${jour})
      else()
        string(APPEND changelog "\n")
      endif()
      string(APPEND changelog "echecs (${version}) unstable; urgency=medium\n\n")
    elseif(version STREQUAL "" OR ligne STREQUAL "")
      # Avant la première version : pour le lecteur seul.
    elseif(ligne MATCHES "^- (.*)$")
      set(point "${CMAKE_MATCH_1}")
    elseif(ligne MATCHES "^  ([^ ].*)$" AND NOT point STREQUAL "")
      string(APPEND point " ${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${nouveautes}, ligne ${numero} : sous une version, seulement des points « - » et leur "
        "suite en retrait de deux espaces ; lu « ${lue} »")
    endif()
  endforeach()
  if(premiereVersion STREQUAL "")
    message(FATAL_ERROR "${nouveautes} : aucune version (« ## 1.0 — 16 décembre 2026 »)")
  endif()

  string(REPLACE "<pv>" ";" changelog "${changelog}")
  string(REPLACE "<co>" "[" changelog "${changelog}")
  string(REPLACE "<cf>" "]" changelog "${changelog}")
  file(WRITE ${sortie} "${changelog}")
  set(${varVersion} ${premiereVersion} PARENT_SCOPE)
  set(${varDate} ${premiereDate} PARENT_SCOPE)
endfunction()
