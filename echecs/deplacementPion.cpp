#include "echiquier.h"

namespace {

// Ce qui distingue un pion noir d'un pion blanc.
struct SensPion
{
    char camp;
    int avance;      // pas de ligne vers l'avant
    int ligneDepart; // seule ligne d'où le double pas est permis
};

// Les Noirs partent du haut (ligne 1) et descendent, les Blancs du bas (ligne 6) et montent.
constexpr SensPion sensPions[] = {
    {noirs, +1, 1},
    {blancs, -1, 6},
};

// Sens du pion d'un camp ; nullptr si la lettre n'est pas celle d'un camp.
const SensPion *sensDuCamp(char camp)
{
    for (const SensPion &sens : sensPions)
        if (sens.camp == camp)
            return &sens;
    return nullptr;
}

} // namespace

int deplacementPion(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                    const char echiquier[nombreCases][nombreCases][2])
{
    const SensPion *sens = sensDuCamp(echiquier[colonneDepart][ligneDepart][0]);
    if (sens == nullptr)
        return coupRefuse; // pas de pièce au départ

    const int ecartColonne = colonneArrivee - colonneDepart;
    const int ecartLigne = ligneArrivee - ligneDepart;
    const char *arrivee = echiquier[colonneArrivee][ligneArrivee];

    if (ecartColonne == 0)
    {
        // Double pas, depuis la ligne de départ seulement : la case sautée et l'arrivée libres.
        if (ligneDepart == sens->ligneDepart && ligneArrivee == sens->ligneDepart + 2 * sens->avance)
            return caseLibre(echiquier[colonneDepart][ligneDepart + sens->avance]) && caseLibre(arrivee) ? coupPermis
                                                                                                         : coupRefuse;
        // Un pas en avant, jamais sur une pièce : le pion ne prend pas tout droit.
        if (ecartLigne == sens->avance)
            return caseLibre(arrivee) ? coupPermis : coupRefuse;
        return coupRefuse;
    }

    // Prise : une case en diagonale vers l'avant, sur une pièce adverse seulement.
    if ((ecartColonne == 1 || ecartColonne == -1) && ecartLigne == sens->avance)
        return arrivee[0] == lettreAdversaire(sens->camp) ? coupPermis : coupRefuse;

    return coupRefuse;
}
