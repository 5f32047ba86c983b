// Linux : la SDL 2 que sdl12-compat a chargée, prise dans le processus sans rien charger de plus ; et le
// serveur X qui ne doit pas arrêter le programme à sa fermeture.
#include "plateforme.h"

#include <dlfcn.h>

namespace {

// Ce que le gestionnaire d'erreurs de Xlib reçoit (XErrorEvent de Xlib.h, dont la disposition n'a pas
// bougé depuis X11R1) : les deux champs lus ici suffisent, sans lier ni Xlib ni ses en-têtes.
struct ErreurX
{
    int type;
    void *affichage;
    unsigned long ressource;
    unsigned long serie;
    unsigned char code;
    unsigned char requete;
    unsigned char sousRequete;
};
using GestionnaireX = int (*)(void *affichage, ErreurX *erreur);

constexpr unsigned char fenetreInconnue = 3; // BadWindow
constexpr unsigned char envoiEvenement = 25; // X_SendEvent

GestionnaireX gestionnairePrecedent = nullptr;

// L'attente de SDL 2 se réveille par un événement qu'elle envoie à sa fenêtre sur une seconde connexion ;
// un réveil parti juste avant Échap peut atteindre le serveur après la fenêtre détruite par SDL_Quit.
// Le BadWindow qui en revient ne dit rien de faux sur le programme : il est tu ; toute autre erreur va au
// gestionnaire d'avant (celui de Xlib écrit l'erreur et arrête le programme).
int gereErreurX(void *affichage, ErreurX *erreur)
{
    if (erreur->code == fenetreInconnue && erreur->requete == envoiEvenement)
        return 0;
    return gestionnairePrecedent != nullptr ? gestionnairePrecedent(affichage, erreur) : 0;
}

} // namespace

AttenteSdl2 attenteSdl2()
{
    // Jamais refermée : SDL 2 reste ainsi chargée tant que sa fonction peut servir.
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl2 == nullptr)
        return nullptr;
    return reinterpret_cast<AttenteSdl2>(dlsym(sdl2, "SDL_WaitEventTimeout"));
}

void prepareAffichage()
{
    // Avant SDL_Init : SDL 2 garde le gestionnaire qu'il trouve et le remet avant de fermer ses connexions,
    // là où l'erreur du réveil tardif se lit. Xlib, jamais refermée, est celle que SDL 2 chargera.
    void *xlib = dlopen("libX11.so.6", RTLD_NOW);
    if (xlib == nullptr || gestionnairePrecedent != nullptr)
        return;
    using PoseGestionnaire = GestionnaireX (*)(GestionnaireX);
    if (auto pose = reinterpret_cast<PoseGestionnaire>(dlsym(xlib, "XSetErrorHandler")))
        gestionnairePrecedent = pose(gereErreurX);
}
