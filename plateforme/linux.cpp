// Linux : la SDL 2 que sdl12-compat a chargée, prise dans le processus sans rien charger de plus.
#include "plateforme.h"

#include <dlfcn.h>

AttenteSdl2 attenteSdl2()
{
    // Jamais refermée : SDL 2 reste ainsi chargée tant que sa fonction peut servir.
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl2 == nullptr)
        return nullptr;
    return reinterpret_cast<AttenteSdl2>(dlsym(sdl2, "SDL_WaitEventTimeout"));
}
