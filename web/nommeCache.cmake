# Le travailleur hors ligne du site : horsLigne.js avec le nom de son cache, fait d'une empreinte de
# tous les autres fichiers du site, et leur liste. Lancé après chaque construction, et par le test qui
# simule une nouvelle version ; le fichier n'est réécrit que s'il change.
# Usage : cmake -DSITE=DOSSIER -DMODELE=web/horsLigne.js -P nommeCache.cmake
file(GLOB_RECURSE noms LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM noms horsLigne.js)
list(SORT noms)
set(tout "")
foreach(nom IN LISTS noms)
  file(SHA256 ${SITE}/${nom} empreinte)
  string(APPEND tout "${empreinte} ${nom}\n")
endforeach()
string(SHA256 EMPREINTE "${tout}")
string(SUBSTRING ${EMPREINTE} 0 16 EMPREINTE)
list(JOIN noms " " FICHIERS)
configure_file(${MODELE} ${SITE}/horsLigne.js @ONLY)
