// Le bureau (Linux, Windows) : ni page à prévenir (roi pris, coup traité, échiquier montré) ni étapes à dater ; le
// navigateur le fait dans web/plateforme.cpp.
#include "plateforme.h"

void annoncePartieDecidee()
{
}

void annonceCoupTraite(bool)
{
}

void annonceEchiquier(const EchiquierMontre *)
{
}

void marqueEtape(const char *)
{
}
