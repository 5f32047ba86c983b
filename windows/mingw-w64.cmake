# Chaîne de compilation croisée pour Windows 64 bits : MinGW-w64 de Debian.
# Les dépendances construites pour Windows sont cherchées sous ECHECS_PREFIXE_WINDOWS.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Les variables passées par -D ne reviennent pas d'elles-mêmes dans les essais de compilation.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ECHECS_PREFIXE_WINDOWS)
if(NOT ECHECS_PREFIXE_WINDOWS AND DEFINED ENV{ECHECS_PREFIXE_WINDOWS})
  set(ECHECS_PREFIXE_WINDOWS $ENV{ECHECS_PREFIXE_WINDOWS})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${ECHECS_PREFIXE_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config ne lit que les modules construits pour Windows.
if(ECHECS_PREFIXE_WINDOWS)
  set(ENV{PKG_CONFIG_LIBDIR} ${ECHECS_PREFIXE_WINDOWS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
