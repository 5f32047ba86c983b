#include "echiquier.h"

int parcoursLigne(int colonneDepart, int ligneDepart, int pasColonne, int pasLigne, int longueur,
                  const char echiquier[nombreCases][nombreCases][2])
{
    const char adversaire = lettreAdversaire(echiquier[colonneDepart][ligneDepart][0]);
    if (adversaire == vide)
        return coupRefuse; // pas de pièce au départ

    for (int pas = 1; pas <= longueur; pas++)
    {
        const char *cellule = echiquier[colonneDepart + pas * pasColonne][ligneDepart + pas * pasLigne];
        // Seule l'arrivée peut être prise ; avant elle, toute pièce barre la route.
        if (pas == longueur && cellule[0] == adversaire)
            return coupPermis;
        if (!caseLibre(cellule))
            return coupRefuse;
    }
    return coupPermis;
}
