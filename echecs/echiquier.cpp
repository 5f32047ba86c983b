#include "echiquier.h"

char echiquier[nombreCases][nombreCases][2];

void placePiecesDepart()
{
    // Tout vider d'abord : chacun des 128 octets est écrit.
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
        {
            echiquier[colonne][ligne][0] = vide;
            echiquier[colonne][ligne][1] = vide;
        }

    // Couleurs : les Noirs en haut (lignes 0 et 1), les Blancs en bas (6 et 7).
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < 2; ligne++)
        {
            echiquier[colonne][ligne][0] = noirs;
            echiquier[colonne][ligne + 6][0] = blancs;
        }

    // Pièces de la dernière rangée, symétriques pour les deux camps.
    constexpr char rangee[nombreCases] = {tour, cavalier, fou, dame, roi, fou, cavalier, tour};
    for (int colonne = 0; colonne < nombreCases; colonne++)
    {
        echiquier[colonne][0][1] = rangee[colonne];
        echiquier[colonne][7][1] = rangee[colonne];
    }

    for (int colonne = 0; colonne < nombreCases; colonne++)
    {
        echiquier[colonne][1][1] = pion;
        echiquier[colonne][6][1] = pion;
    }
}
