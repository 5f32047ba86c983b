// La partie entière, du démarrage à l'arrêt.
#include "etatJeu.h"
#include "plateforme.h"
#include "reprise.h"

void reprendsPartieGardee(EtatJeu &etat)
{
    char texte[tailleMaxReprise];
    std::size_t longueur = 0;
    if (!partieGardee(texte, sizeof texte, longueur))
        return;
    // Plus longue que le tampon, elle n'y a pas été copiée : refusée sans être lue. Sinon lisReprise n'écrit
    // l'échiquier, le trait et le choix que si toute la partie est bonne.
    int colonne = -1;
    int ligne = -1;
    const bool reprise =
        longueur <= sizeof texte && lisReprise(texte, longueur, echiquier, etat.auxNoirs, colonne, ligne);
    if (reprise && colonne >= 0)
        choisisCase(etat, colonne, ligne);
    annonceReprise(reprise);
}

// Nommée dans web/asyncify.txt : tout autre nom ou paramètre s'y recopie, sans quoi le site ne se construit pas.
extern "C" int SDL_main(int, char *[])
{
    EtatJeu etat;
    initialiseEtat(etat);
    placePiecesDepart();
    reprendsPartieGardee(etat);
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
