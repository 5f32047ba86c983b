# Le travailleur hors ligne du site : horsLigne.js avec sa version (l'empreinte de tous les autres fichiers
# du site et de son modèle), qui nomme son cache, et l'empreinte de chacun tel que servi ; index.html
# demande ses fichiers à cette version (« .js?v= », « .css?v= », manifeste et icônes), d'où chargement.js
# tire celle des fichiers du jeu. La page, qu'un hébergeur peut réécrire, n'a pas d'empreinte : le
# travailleur la vérifie sur les noms qu'elle demande à sa version, quels qu'ils soient. Lancé après chaque construction, et par le test qui simule une nouvelle version ; un
# fichier n'est réécrit que s'il change.
# Usage : cmake -DSITE=DOSSIER -DMODELE=web/horsLigne.js -P nommeCache.cmake
set(marque "\\.(js|css|webmanifest|png)\\?v=[0-9a-f]*")
file(GLOB_RECURSE noms LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM noms horsLigne.js)
list(SORT noms)
# La version : l'empreinte de chaque fichier (la page sans la version qu'elle porte) et du modèle de ce
# travailleur, dont un changement seul fait donc une version à part, avec son cache.
file(SHA256 ${MODELE} empreinteModele)
set(tout "${empreinteModele} horsLigne.js\n")
foreach(nom IN LISTS noms)
  if(nom STREQUAL "index.html")
    file(READ ${SITE}/${nom} page)
    string(REGEX REPLACE "${marque}" ".\\1?v=" page "${page}")
    string(SHA256 empreinte "${page}")
  else()
    file(SHA256 ${SITE}/${nom} empreinte)
  endif()
  set(empreinte_${nom} ${empreinte})
  string(APPEND tout "${empreinte} ${nom}\n")
endforeach()
string(SHA256 EMPREINTE "${tout}")
string(SUBSTRING ${EMPREINTE} 0 16 EMPREINTE)

# La page telle que servie : ses fichiers demandés à cette version.
file(READ ${SITE}/index.html avant)
string(REGEX REPLACE "${marque}" ".\\1?v=${EMPREINTE}" apres "${avant}")
if(NOT apres STREQUAL avant)
  file(WRITE ${SITE}/index.html "${apres}")
endif()

# Pour le travailleur : chaque fichier et son empreinte tels que servis, qu'il vérifie avant de les garder ;
# pour la page, chaque nom qu'elle marque de la version.
string(REGEX MATCHALL "[A-Za-z0-9_./-]+${marque}" marquees "${apres}")
set(MARQUEES "")
foreach(m IN LISTS marquees)
  string(REGEX REPLACE "\\?v=.*" "" m "${m}")
  if(MARQUEES)
    string(APPEND MARQUEES ",")
  endif()
  string(APPEND MARQUEES "\"${m}\"")
endforeach()
set(MARQUEES "[${MARQUEES}]")
list(REMOVE_ITEM noms index.html)
set(EMPREINTES "")
foreach(nom IN LISTS noms)
  if(EMPREINTES)
    string(APPEND EMPREINTES ",")
  endif()
  string(APPEND EMPREINTES "\"${nom}\":\"${empreinte_${nom}}\"")
endforeach()
set(EMPREINTES "{${EMPREINTES}}")
configure_file(${MODELE} ${SITE}/horsLigne.js @ONLY)
