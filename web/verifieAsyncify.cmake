# Chaque nom de web/asyncify.txt est-il défini ? Appelé par web/CMakeLists.txt avant l'édition des liens du jeu :
#   cmake -DNM=llvm-nm -DLISTE=asyncify.liste -DTEMOIN=fichier -P verifieAsyncify.cmake objets et bibliothèques...
# Les noms sont cherchés parmi les fonctions que définissent ces fichiers, telles que « llvm-nm -C » les écrit :
# le même démanglage que le nom des fonctions du module, que lit -sASYNCIFY_ONLY. Un nom absent arrête la
# construction en le disant, avec les fonctions du même nom et d'autres paramètres s'il y en a ; sinon le
# témoin est écrit.
# Voisins : asyncify.txt (la liste), CMakeLists.txt (les objets donnés : le jeu compilé sans rien fondre).

# Les fichiers : tout ce qui suit le nom de ce script.
set(fichiers)
set(debut -1)
math(EXPR dernier "${CMAKE_ARGC} - 1")
foreach(i RANGE ${dernier})
  if(debut EQUAL -1 AND "${CMAKE_ARGV${i}}" STREQUAL "-P")
    math(EXPR debut "${i} + 2")
  elseif(NOT debut EQUAL -1 AND i GREATER_EQUAL debut)
    list(APPEND fichiers "${CMAKE_ARGV${i}}")
  endif()
endforeach()
if(NOT fichiers)
  message(FATAL_ERROR "verifieAsyncify.cmake : aucun objet ni bibliothèque donné")
endif()

# Les fonctions définies (T, t, W, w), leur nom démanglé après l'adresse et la lettre.
execute_process(COMMAND ${NM} -C --defined-only ${fichiers}
  OUTPUT_VARIABLE symboles ERROR_VARIABLE erreurs RESULT_VARIABLE statut)
if(NOT statut EQUAL 0)
  message(FATAL_ERROR "verifieAsyncify.cmake : ${NM} a échoué (${statut}) : ${erreurs}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [TtWw] [^\n]+" lignes "${symboles}")
set(fonctions)
foreach(ligne IN LISTS lignes)
  string(REGEX REPLACE "^[0-9a-f]+ [TtWw] " "" nom "${ligne}")
  list(APPEND fonctions "${nom}")
endforeach()

file(STRINGS ${LISTE} noms ENCODING UTF-8)
set(absents 0)
foreach(nom IN LISTS noms)
  list(FIND fonctions "${nom}" rang)
  if(NOT rang EQUAL -1)
    continue()
  endif()
  math(EXPR absents "${absents} + 1")
  # Le même nom, d'autres paramètres : la fonction a sans doute changé de signature.
  set(voisines)
  string(REGEX MATCH "([A-Za-z_][A-Za-z_0-9]*)\\(" base "${nom}")
  if(base)
    foreach(fonction IN LISTS fonctions)
      string(FIND "${fonction}" "${base}" position)
      if(NOT position EQUAL -1)
        list(APPEND voisines "« ${fonction} »")
      endif()
    endforeach()
  endif()
  set(indice "")
  if(voisines)
    list(JOIN voisines ", " voisines)
    set(indice " ; du même nom, le jeu définit : ${voisines}")
  endif()
  message(SEND_ERROR "web/asyncify.txt nomme « ${nom} », une fonction que ni le jeu ni sa pile ne définissent : "
    "renommée, ou ses paramètres changés ? Sans elle, le jeu du navigateur s'arrêterait à sa première attente. "
    "Écrivez dans web/asyncify.txt son nom d'aujourd'hui${indice}.")
endforeach()
if(absents GREATER 0)
  message(FATAL_ERROR "web/asyncify.txt : ${absents} nom(s) sans fonction, le site n'est pas construit")
endif()
file(WRITE ${TEMOIN} "")
