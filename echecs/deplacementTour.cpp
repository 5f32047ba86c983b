#include "echiquier.h"

int deplacementTour(int, int, int, int, const char[nombreCases][nombreCases][2]) { return 1; } // à écrire
