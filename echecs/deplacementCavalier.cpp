#include "echiquier.h"

int deplacementCavalier(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                        const char echiquier[nombreCases][nombreCases][2])
{
    const int ecartColonne = colonneArrivee - colonneDepart;
    const int ecartLigne = ligneArrivee - ligneDepart;

    // 1² + 2² = 5 : seuls les huit sauts en L donnent cette somme.
    if (ecartColonne * ecartColonne + ecartLigne * ecartLigne != 5)
        return coupRefuse;

    // Le cavalier saute : les cases entre départ et arrivée ne comptent pas.
    return arriveeSaut(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, echiquier);
}
