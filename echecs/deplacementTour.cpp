#include <cstdlib>

#include "echiquier.h"

int deplacementTour(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                    const char echiquier[nombreCases][nombreCases][2])
{
    const int ecartColonne = colonneArrivee - colonneDepart;
    const int ecartLigne = ligneArrivee - ligneDepart;

    // Ni même colonne ni même ligne : pas une ligne droite.
    if (ecartColonne != 0 && ecartLigne != 0)
        return coupRefuse;
    // Rester sur place n'est pas un coup.
    if (ecartColonne == 0 && ecartLigne == 0)
        return coupRefuse;

    // L'un des deux écarts est nul : leur somme en valeur absolue est la longueur.
    return parcoursLigne(colonneDepart, ligneDepart, signe(ecartColonne), signe(ecartLigne),
                         std::abs(ecartColonne) + std::abs(ecartLigne), echiquier);
}
