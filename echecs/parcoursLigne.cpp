#include "echiquier.h"

int parcoursLigne(int, int, int, int, int, const char[nombreCases][nombreCases][2]) { return 1; } // à écrire
