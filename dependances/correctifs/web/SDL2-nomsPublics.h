/* Inclus de force dans chaque source de SDL 2 : ses noms publics deviennent SDL2_x, sdl12-compat garde les SDL_x. */
/* Emscripten 3.1.6 n'a pas EM_JS_DEPS ; les dépendances JavaScript sont données à l'édition des liens. */
#define EM_JS_DEPS(etiquette, dependances)
/* SDL2_noms.h est fait à la construction depuis la liste des fonctions de SDL 2 (SDL_dynapi_overrides.h). */
#define SDL2_NOMS_RENOMMES 1
#include "SDL2_noms.h"
