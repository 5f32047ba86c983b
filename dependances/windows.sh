# Recette de la pile pour Windows 64 bits (MinGW-w64), sourcée par construit.sh.
# Bibliothèques partagées (DLL) sans bibliothèque d'exécution de MinGW à livrer ; zlib de Debian
# liée statiquement dans libpng ; JPEG et PNG liés dans SDL_image, pas chargés à l'exécution.

hote=x86_64-w64-mingw32
chaine=$racine/windows/mingw-w64.cmake
export ECHECS_PREFIXE_WINDOWS=$prefixe
export PKG_CONFIG_LIBDIR=$prefixe/lib/pkgconfig PKG_CONFIG_PATH=
# Pas de libgcc partagée à livrer à côté des DLL.
export LDFLAGS="-static-libgcc"

# Projet CMake : dossier des sources puis options.
construitCmake() {
  local src=$1
  shift
  cmake -S "$src" -B "$src/construction" -DCMAKE_TOOLCHAIN_FILE="$chaine" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefixe" -DCMAKE_PREFIX_PATH="$prefixe" "$@"
  cmake --build "$src/construction" -j"$(nproc)"
  cmake --install "$src/construction" --strip
}

# Projet autotools : dossier des sources puis options de configure.
construitAutotools() {
  local src=$1
  shift
  (cd "$src" && ./configure --host=$hote --prefix="$prefixe" --disable-static --enable-shared "$@" &&
    make -j"$(nproc)" && make install-strip)
}

# Garde les textes de licence d'une dépendance sous share/licences/NOM, pour les livrer avec elle.
gardeLicences() {
  local nom=$1 src=$2
  shift 2
  mkdir -p "$prefixe/share/licences/$nom"
  for f in "$@"; do cp "$src/$f" "$prefixe/share/licences/$nom/"; done
}

construitPile() {
  local src
  src=$(deballe SDL2-)
  construitCmake "$src" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
  gardeLicences SDL2 "$src" LICENSE.txt
  # Le lanceur de SDL 1.2 n'envoie pas stdout et stderr dans des fichiers à côté du programme.
  src=$(deballe sdl12-compat-)
  construitCmake "$src" -DSDL12TESTS=OFF -DCMAKE_C_FLAGS=-DNO_STDIO_REDIRECT
  gardeLicences sdl12-compat "$src" LICENSE.txt
  # Le module « sdl » du projet : sans -mwindows, chaque programme choisit son sous-système.
  sed 's/^Libs:.*/Libs: -L${libdir} -lmingw32 -lSDLmain -lSDL/; s/^Name:.*/Name: sdl/' \
    "$prefixe/lib/pkgconfig/sdl12_compat.pc" >"$prefixe/lib/pkgconfig/sdl.pc"
  src=$(deballe freetype-)
  gardeLicences FreeType "$src" LICENSE.TXT docs/FTL.TXT docs/GPLv2.TXT
  construitCmake "$src" -DBUILD_SHARED_LIBS=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  src=$(deballe libjpeg-turbo-)
  construitCmake "$src" -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF
  gardeLicences libjpeg-turbo "$src" LICENSE.md README.ijg
  # zlib de Debian, statique : libpng.pc la demande, mais elle est déjà dans la DLL de libpng.
  mkdir -p "$prefixe/lib/pkgconfig"
  printf 'Name: zlib\nDescription: zlib de Debian, liée dans libpng\nVersion: %s\nCflags: -I/usr/%s/include\nLibs:\n' \
    "$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev | cut -d+ -f1)" "$hote" >"$prefixe/lib/pkgconfig/zlib.pc"
  src=$(deballe libpng-)
  gardeLicences libpng "$src" LICENSE
  mkdir -p "$prefixe/share/licences/zlib"
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefixe/share/licences/zlib/copyright"
  construitCmake "$src" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_TOOLS=OFF \
    -DZLIB_LIBRARY=/usr/$hote/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$hote/include
  src=$(deballe SDL_ttf-)
  construitAutotools "$src" --with-sdl-prefix="$prefixe"
  gardeLicences SDL_ttf "$src" COPYING
  src=$(deballe SDL_image-)
  gardeLicences SDL_image "$src" COPYING
  construitAutotools "$src" --with-sdl-prefix="$prefixe" --disable-jpg-shared --disable-png-shared \
    --disable-tif --disable-webp
}
