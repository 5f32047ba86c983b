// Fenêtre nue : le moins qu'un programme SDL 1.2 qui redessine tout à chaque événement
// puisse faire. Même mode, même titre et même présentation logicielle que le jeu ;
// un remplissage blanc et un échange d'images au départ, puis par événement. Échap ou fermer : fin.
#include <cstdlib>

#include <SDL.h>

int main(int, char *[])
{
    // Comme le jeu : présentation logicielle, sauf choix contraire de l'utilisateur.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Surface *ecran = SDL_SetVideoMode(1024, 768, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (ecran == nullptr)
    {
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("Jeux d'\xc3\xa9"
                      "chec - Orbu 1A",
                      nullptr);

    // Comme le jeu son échiquier : une première image sans attendre d'événement.
    SDL_FillRect(ecran, nullptr, SDL_MapRGB(ecran->format, 255, 255, 255));
    SDL_Flip(ecran);

    SDL_Event evenement;
    bool continuer = true;
    while (continuer)
    {
        SDL_Delay(20); // même cadence que le jeu
        if (!SDL_WaitEvent(&evenement))
            break;
        if (evenement.type == SDL_QUIT || (evenement.type == SDL_KEYDOWN && evenement.key.keysym.sym == SDLK_ESCAPE))
            continuer = false;
        SDL_FillRect(ecran, nullptr, SDL_MapRGB(ecran->format, 255, 255, 255));
        SDL_Flip(ecran);
    }
    SDL_Quit();
    return 0;
}
