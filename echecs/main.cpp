// Point d'entrée du programme.
#include "etatJeu.h"

#if !defined(_WIN32) && !defined(__APPLE__)
// Ailleurs que sous Windows et macOS, SDL ne fournit pas de main qui appelle SDL_main.
int main(int argc, char *argv[])
{
    return SDL_main(argc, argv);
}
#endif
