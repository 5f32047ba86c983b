// Le bureau (Linux, Windows) : ni page à prévenir (roi pris, coup traité) ni étapes à dater ; le navigateur
// le fait dans web/plateforme.cpp.
#include "plateforme.h"

void annoncePartieDecidee()
{
}

void annonceCoupTraite(bool)
{
}

void marqueEtape(const char *)
{
}
