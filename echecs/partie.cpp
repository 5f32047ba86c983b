// La partie entière, du démarrage à l'arrêt.
#include "etatJeu.h"
#include "plateforme.h"

// Nommée dans web/asyncify.txt : tout autre nom ou paramètre s'y recopie, sans quoi le site ne se construit pas.
extern "C" int SDL_main(int, char *[])
{
    EtatJeu etat;
    initialiseEtat(etat);
    placePiecesDepart();
    if (!demarre(etat))
    {
        // La fenêtre est déjà fermée : seule la ligne reste devant le joueur.
        montreErreurDemarrage(titreFenetre, erreurDemarrage());
        return 1;
    }

    demandePremiereImage();
    const bool sansErreur = boucleEvenements(etat);
    if (sansErreur && partieTerminee(etat))
        ecranFinDePartie(etat);
    libere(etat);
    return sansErreur ? 0 : 1;
}
