# Recette de la pile pour le navigateur (Emscripten de Debian), sourcée par construit.sh.
# Tout est statique : SDL 2 (ses noms publics renommés SDL2_x), sdl12-compat qui prend ses fonctions
# directement au lieu de dlopen, FreeType et SDL_ttf. Le SDL 1.2 d'Emscripten n'est pas pris : il n'a ni
# SDL_WaitEvent ni vrai flux de fichier, ignore les clés de couleur et la police.

# L'Emscripten de Debian cherche ses modules de node et son python là.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
correctifs=$racine/dependances/correctifs/web

# Applique à un dossier de sources les correctifs dont le nom commence par $2.
corrige() {
  local src=$1 correctif
  for correctif in "$correctifs/$2"*.patch; do
    patch -d "$src" -p1 --forward <"$correctif"
  done
}

# Projet CMake : dossier des sources puis options.
construitCmake() {
  local src=$1
  shift
  emcmake cmake -S "$src" -B "$src/construction" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefixe" "$@"
  cmake --build "$src/construction" -j"$(nproc)"
  cmake --install "$src/construction"
}

# Une source C en une bibliothèque statique : nom, source, puis options de emcc.
bibliotheque() {
  local nom=$1 source=$2
  shift 2
  emcc -O2 -c "$source" -o "$travail/$nom.o" "$@"
  emar rcs "$prefixe/lib/lib$nom.a" "$travail/$nom.o"
}

construitPile() {
  local src
  mkdir -p "$prefixe/lib" "$prefixe/include/SDL"

  # SDL 2 : noms publics renommés par un en-tête inclus de force, fait de sa propre liste de fonctions.
  src=$(deballe SDL2-)
  corrige "$src" SDL2-
  mkdir -p "$src/noms"
  sed -n 's/^#define SDL_\([A-Za-z0-9_]*\) SDL_\1_REAL$/#define SDL_\1 SDL2_\1/p' \
    "$src/src/dynapi/SDL_dynapi_overrides.h" >"$src/noms/SDL2_noms.h"
  [ -s "$src/noms/SDL2_noms.h" ]
  cp "$correctifs/SDL2-nomsPublics.h" "$src/noms/"
  # Ni son, ni manette, ni fils, ni langue, ni chargement de bibliothèque, ni dossiers du système, ni
  # pilotes vidéo factices, ni YUV : le jeu n'en a pas besoin. sdl12-compat prend toutes les fonctions de
  # SDL 2 dans sa table : l'édition des liens n'en retire aucune, seules ces options allègent.
  construitCmake "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_LOADSO=OFF -DSDL_FILESYSTEM=OFF -DSDL_CPUINFO=OFF \
    -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF \
    "-DCMAKE_C_FLAGS=-include $src/noms/SDL2-nomsPublics.h -I$src/noms -DSDL_HAVE_YUV=0"

  # sdl12-compat : son unique source, sans son CMake qui ne fait qu'une bibliothèque partagée.
  src=$(deballe sdl12-compat-)
  corrige "$src" sdl12-compat-
  bibliotheque SDL "$src/src/SDL12_compat.c" -I"$prefixe/include/SDL2"
  cp "$src"/include/SDL/*.h "$prefixe/include/SDL/"

  src=$(deballe freetype-)
  # Les seuls modules dont la police du jeu a besoin (TrueType à hinting, rendu lissé) : le reste pesait
  # 160 Ko compressés dans echecs.wasm.
  cp "$correctifs/freetype-ftmodule.h" "$src/include/freetype/config/ftmodule.h"
  construitCmake "$src" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

  src=$(deballe SDL_ttf-)
  bibliotheque SDL_ttf "$src/SDL_ttf.c" -I"$prefixe/include/SDL" -I"$prefixe/include/freetype2"
  cp "$src/SDL_ttf.h" "$prefixe/include/SDL/"
}
