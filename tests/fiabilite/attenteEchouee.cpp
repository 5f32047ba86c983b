// Chargée par LD_PRELOAD : SDL_WaitEvent échoue dès son premier appel, comme si la file
// d'événements était perdue.
#include <dlfcn.h>

extern "C" int SDL_WaitEvent(void *)
{
    using PoseErreur = int (*)(const char *, ...);
    if (auto poseErreur = reinterpret_cast<PoseErreur>(dlsym(RTLD_NEXT, "SDL_SetError")))
        poseErreur("file d'événements perdue");
    return 0;
}
