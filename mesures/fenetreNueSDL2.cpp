// Fenêtre SDL 2 nue, pour Windows : le plancher des réveils au repos sous Wine. Même taille et même
// titre que le jeu, présentation logicielle par la surface de la fenêtre (ce que fait le jeu par
// sdl12-compat), attente dans SDL_WaitEvent ; un remplissage et une présentation par événement.
// Échap ou fermer : fin.
#include <SDL.h>

int main(int, char *[])
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window *fenetre = SDL_CreateWindow("Jeux d'\xc3\xa9"
                                           "chec - Orbu 1A",
                                           SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768, 0);
    if (fenetre == nullptr)
    {
        SDL_Quit();
        return 1;
    }

    SDL_Event evenement;
    bool continuer = true;
    while (continuer)
    {
        // Une image avant le premier événement, puis une par événement. La surface peut changer avec la
        // fenêtre : reprise à chaque fois.
        SDL_Surface *surface = SDL_GetWindowSurface(fenetre);
        if (surface == nullptr)
            break;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
        SDL_UpdateWindowSurface(fenetre);
        if (!SDL_WaitEvent(&evenement))
            break;
        if (evenement.type == SDL_QUIT || (evenement.type == SDL_KEYDOWN && evenement.key.keysym.sym == SDLK_ESCAPE))
            continuer = false;
    }
    SDL_DestroyWindow(fenetre);
    SDL_Quit();
    return 0;
}
