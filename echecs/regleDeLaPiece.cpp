// La règle de chaque pièce, choisie par sa lettre : écrite ici seulement, pour le jeu (actions.cpp), ses
// tests (test_robustesse.cpp) et ses mesures (mesureDessin.cpp).
#include "echiquier.h"

int regleDeLaPiece(char piece, int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                   const char echiquier[nombreCases][nombreCases][2])
{
    switch (piece)
    {
    case tour: return deplacementTour(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, echiquier);
    case pion: return deplacementPion(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, echiquier);
    case cavalier: return deplacementCavalier(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, echiquier);
    case fou: return deplacementFou(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, echiquier);
    case dame:
        if (deplacementFou(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, echiquier) == coupPermis)
            return coupPermis;
        return deplacementTour(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, echiquier);
    case roi: return deplacementRoi(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, echiquier);
    default: return coupRefuse;
    }
}
