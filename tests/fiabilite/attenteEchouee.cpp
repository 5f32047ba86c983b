// Chargée par LD_PRELOAD : l'attente d'un événement échoue dès son premier appel, comme si la file
// d'événements était perdue. Sous sdl12-compat, les programmes attendent dans la SDL 2 qu'ils cherchent
// dans le processus (dlopen sans charger) : c'est cette bibliothèque qu'ils y trouvent.
#include <cstring>
#include <dlfcn.h>

namespace {

int echoue()
{
    using PoseErreur = int (*)(const char *, ...);
    if (auto poseErreur = reinterpret_cast<PoseErreur>(dlsym(RTLD_NEXT, "SDL_SetError")))
        poseErreur("file d'événements perdue");
    return 0;
}

} // namespace

extern "C" {

// L'attente de SDL 1.2.
int SDL_WaitEvent(void *)
{
    return echoue();
}

// Celle de SDL 2.
int SDL_WaitEventTimeout(void *, int)
{
    return echoue();
}

void *dlopen(const char *fichier, int mode)
{
    using Ouvre = void *(*)(const char *, int);
    static const auto ouvre = reinterpret_cast<Ouvre>(dlsym(RTLD_NEXT, "dlopen"));
    if (fichier != nullptr && (mode & RTLD_NOLOAD) != 0 && std::strstr(fichier, "libSDL2") != nullptr)
    {
        Dl_info ici{};
        if (dladdr(reinterpret_cast<void *>(&SDL_WaitEventTimeout), &ici) != 0)
            return ouvre(ici.dli_fname, mode);
    }
    return ouvre(fichier, mode);
}
}
