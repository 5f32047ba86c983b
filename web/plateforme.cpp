// Le navigateur : SDL 2 y est liée dans le programme, et le SDL_WaitEvent de notre sdl12-compat y dort
// déjà (dependances/correctifs/web/sdl12-compat-veilleNavigateur.patch).
#include "plateforme.h"

#include <emscripten.h>

// La page (web/page.js) pose Module.partieDecidee.
EM_JS(void, previensPage, (), {
    if (Module['partieDecidee'])
        Module['partieDecidee']();
});

AttenteSdl2 attenteSdl2()
{
    return nullptr;
}

void prepareAffichage()
{
    // La toile n'a pas de serveur d'affichage à ménager.
}

void annoncePartieDecidee()
{
    previensPage();
}

// La page (web/page.js) pose Module.coupTraite.
EM_JS(void, repondsPage, (int joue), {
    if (Module['coupTraite'])
        Module['coupTraite'](Boolean(joue));
});

void annonceCoupTraite(bool joue)
{
    repondsPage(joue ? 1 : 0);
}

// Une marque de la page, que l'outil de performances du navigateur et mesures/mesureWeb.js lisent.
EM_JS(void, marqueNavigateur, (const char *etape), { performance.mark(UTF8ToString(etape)); });

void marqueEtape(const char *etape)
{
    marqueNavigateur(etape);
}
