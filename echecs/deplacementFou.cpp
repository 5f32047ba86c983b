#include <cstdlib>

#include "echiquier.h"

int deplacementFou(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                   const char echiquier[nombreCases][nombreCases][2])
{
    const int ecartColonne = colonneArrivee - colonneDepart;
    const int ecartLigne = ligneArrivee - ligneDepart;

    // Diagonale d'au moins une case, sinon ce n'est pas un coup de fou.
    if (ecartColonne == 0 || std::abs(ecartColonne) != std::abs(ecartLigne))
        return coupRefuse;

    return parcoursLigne(colonneDepart, ligneDepart, signe(ecartColonne), signe(ecartLigne), std::abs(ecartColonne),
                         echiquier);
}
