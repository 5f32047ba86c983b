# Le travailleur hors ligne du site : horsLigne.js avec l'empreinte de tous les autres fichiers du site
# (sa version, qui nomme son cache) et leur liste ; index.html demande ses scripts à cette version
# (« .js?v= », « .css?v= »), d'où chargement.js tire celle de tous les fichiers du jeu. Lancé après chaque construction, et
# par le test qui simule une nouvelle version ; un fichier n'est réécrit que s'il change.
# Usage : cmake -DSITE=DOSSIER -DMODELE=web/horsLigne.js -P nommeCache.cmake
set(marque "\\.(js|css)\\?v=[0-9a-f]*")
file(GLOB_RECURSE noms LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM noms horsLigne.js)
list(SORT noms)
set(tout "")
foreach(nom IN LISTS noms)
  if(nom STREQUAL "index.html")
    # La page, sans la version qu'elle porte déjà.
    file(READ ${SITE}/${nom} page)
    string(REGEX REPLACE "${marque}" ".\\1?v=" page "${page}")
    string(SHA256 empreinte "${page}")
  else()
    file(SHA256 ${SITE}/${nom} empreinte)
  endif()
  string(APPEND tout "${empreinte} ${nom}\n")
endforeach()
string(SHA256 EMPREINTE "${tout}")
string(SUBSTRING ${EMPREINTE} 0 16 EMPREINTE)
list(JOIN noms " " FICHIERS)
configure_file(${MODELE} ${SITE}/horsLigne.js @ONLY)

file(READ ${SITE}/index.html avant)
string(REGEX REPLACE "${marque}" ".\\1?v=${EMPREINTE}" apres "${avant}")
if(NOT apres STREQUAL avant)
  file(WRITE ${SITE}/index.html "${apres}")
endif()
