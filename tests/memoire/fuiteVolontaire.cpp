// Fuite volontaire, chargée par LD_PRELOAD dans le vrai jeu : la première image (80 x 80),
// le premier texte rendu et la première police ne sont jamais rendus. Sert à montrer que
// valgrind, avec nos suppressions, signale bien une fuite qui passe par notre code.
#include <SDL.h>
#include <SDL_ttf.h>

#include <dlfcn.h>

namespace {

bool imageGardee = false;
bool texteGarde = false;
bool policeGardee = false;

template <typename Fonction>
Fonction suivante(const char *nom)
{
    return reinterpret_cast<Fonction>(dlsym(RTLD_NEXT, nom));
}

} // namespace

extern "C" void SDL_FreeSurface(SDL_Surface *surface)
{
    if (surface != nullptr)
    {
        const bool image = surface->w == 80 && surface->h == 80;
        bool &deja = image ? imageGardee : texteGarde;
        if (!deja)
        {
            deja = true;
            return;
        }
    }
    static auto vraie = suivante<void (*)(SDL_Surface *)>("SDL_FreeSurface");
    vraie(surface);
}

extern "C" void TTF_CloseFont(TTF_Font *police)
{
    if (police != nullptr && !policeGardee)
    {
        policeGardee = true;
        return;
    }
    static auto vraie = suivante<void (*)(TTF_Font *)>("TTF_CloseFont");
    vraie(police);
}
