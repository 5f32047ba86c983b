#include <cstdlib>

#include "echiquier.h"

int deplacementRoi(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                   const char echiquier[nombreCases][nombreCases][2])
{
    const int ecartColonne = std::abs(colonneArrivee - colonneDepart);
    const int ecartLigne = std::abs(ligneArrivee - ligneDepart);

    // Une des huit cases voisines : au plus un pas dans chaque sens, et pas sur place.
    if (ecartColonne > 1 || ecartLigne > 1 || ecartColonne + ecartLigne == 0)
        return coupRefuse;

    return arriveeSaut(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, echiquier);
}
