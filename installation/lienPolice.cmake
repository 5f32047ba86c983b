# Lien Dbbrnms.ttf vers la police du système, fait à l'installation (install(SCRIPT)), d'après le vrai
# préfixe : relatif quand la police est sous le préfixe (le paquet, /usr), pour qu'il mène à la police
# de la racine où le paquet est installé ; absolu sinon (~/.local, /opt...), où un lien relatif ne
# mènerait nulle part. La police n'est jamais copiée.
# Reçoit ECHECS_POLICE et ECHECS_DOSSIER_JEU de installation/CMakeLists.txt.
set(prefixe "${CMAKE_INSTALL_PREFIX}")
if(NOT prefixe STREQUAL "")   # --prefix / arrive vide : la racine
  get_filename_component(prefixe "${prefixe}" ABSOLUTE)
endif()
set(dossier "${prefixe}/${ECHECS_DOSSIER_JEU}")
file(RELATIVE_PATH depuisPrefixe "${prefixe}/" "${ECHECS_POLICE}")
if(depuisPrefixe MATCHES "^\\.\\./")
  set(cible "${ECHECS_POLICE}")
else()
  file(RELATIVE_PATH cible "${dossier}" "${ECHECS_POLICE}")
endif()
set(lien "$ENV{DESTDIR}${dossier}/Dbbrnms.ttf")
message(STATUS "Installing: ${lien} -> ${cible}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${dossier}")
file(REMOVE "${lien}")
file(CREATE_LINK "${cible}" "${lien}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${lien}")
