// Ailleurs que sous Windows et macOS, SDL ne fournit pas de main qui appelle SDL_main.

extern "C" int SDL_main(int argc, char *argv[]); // le programme lui-même

// Nommée dans web/asyncify.txt : tout autre nom ou paramètre s'y recopie, sans quoi le site ne se construit pas.
int main(int argc, char *argv[])
{
    return SDL_main(argc, argv);
}
