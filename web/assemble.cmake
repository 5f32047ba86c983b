# Des fichiers mis bout à bout en un seul, dans l'ordre donné : les scripts de la page en scripts.js (leur
# liste et leur ordre : web/noms.js), la géométrie du jeu en tête de page.css. Un fichier .json y devient
# le nom de pageJeu qui porte son nom (geometrie.json : pageJeu.geometrie). D'un script, les lignes qui ne
# sont qu'un commentaire ne sont pas servies : elles sont pour qui lit les sources, et aucun texte des
# scripts ne s'étend sur plusieurs lignes. Un fichier absent arrête la construction en le nommant.
# Usage : cmake -DSORTIE=FICHIER "-DMORCEAUX=a;b;c" -P assemble.cmake
# Voisins : web/CMakeLists.txt, web/noms.js, echecs/geometrie.cmake.
set(texte "")
foreach(morceau IN LISTS MORCEAUX)
  if(NOT EXISTS ${morceau})
    message(FATAL_ERROR "${SORTIE} : « ${morceau} » n'existe pas")
  endif()
  file(READ ${morceau} contenu)
  get_filename_component(nom ${morceau} NAME)
  if(nom MATCHES "^(.*)\\.json$")
    string(STRIP "${contenu}" contenu)
    set(contenu "window.pageJeu.${CMAKE_MATCH_1} = Object.freeze(${contenu});\n")
  elseif(nom MATCHES "\\.js$")
    string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" contenu "\n${contenu}")
    string(REGEX REPLACE "^\n" "" contenu "${contenu}")
  endif()
  if(SORTIE MATCHES "\\.js$")
    string(APPEND texte "// ---- ${nom}\n")
  endif()
  string(APPEND texte "${contenu}")
endforeach()
file(WRITE ${SORTIE} "${texte}")
