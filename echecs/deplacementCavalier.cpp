#include "echiquier.h"

int deplacementCavalier(int, int, int, int, const char[nombreCases][nombreCases][2]) { return 1; } // à écrire
