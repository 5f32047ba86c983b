// L'attente d'un événement, qui dort vraiment entre deux.
//
// Le SDL_WaitEvent de sdl12-compat interroge sa file toutes les 10 ms : cent réveils par seconde au repos.
// sdl12-compat tire ses événements de ceux de SDL 2, qui restent dans la file de SDL 2 jusqu'à ce que
// SDL_PollEvent les y prenne : l'attente de SDL 2 rend donc la main dès qu'il y a de quoi faire, et
// SDL_PollEvent le traduit.
#include "plateforme.h"

#include <SDL.h>

namespace {

constexpr int sansFin = -1;

// Une touche tenue se répète d'après l'horloge, dans le SDL_PollEvent de sdl12-compat : l'attente ne dure
// alors pas plus que la prochaine répétition.
int delaiAttente()
{
    int delai = 0;
    int intervalle = 0;
    SDL_GetKeyRepeat(&delai, &intervalle);
    if (delai <= 0)
        return sansFin;
    int nombre = 0;
    const Uint8 *etats = SDL_GetKeyState(&nombre);
    for (int touche = 0; touche < nombre; touche++)
        if (etats[touche])
            return intervalle > 0 && intervalle < delai ? intervalle : delai;
    return sansFin;
}

} // namespace

// Nommée dans web/asyncify.txt : tout autre nom ou paramètre s'y recopie, sans quoi le site ne se construit pas.
int attendsEvenementAvec(SDL_Event *evenement, AttenteSdl2 attente)
{
    if (attente == nullptr)
        return SDL_WaitEvent(evenement);
    while (SDL_PollEvent(evenement) == 0)
    {
        const int delai = delaiAttente();
        // Au bout d'un délai, la répétition est peut-être due ; sans délai, 0 est une erreur.
        if (attente(nullptr, delai) == 0 && delai == sansFin)
            return 0;
    }
    return 1;
}

// Nommée dans web/asyncify.txt : tout autre nom ou paramètre s'y recopie, sans quoi le site ne se construit pas.
extern "C" int attendsEvenement(SDL_Event *evenement)
{
    static const AttenteSdl2 attente = attenteSdl2();
    return attendsEvenementAvec(evenement, attente);
}
