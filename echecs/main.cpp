#include "etatJeu.h"

extern "C" int SDL_main(int, char *[]) { return 0; }

#if !defined(_WIN32) && !defined(__APPLE__)
int main(int argc, char *argv[]) { return SDL_main(argc, argv); }
#endif
