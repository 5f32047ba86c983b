// Le bureau (Linux, Windows) : ni page à prévenir (roi pris, coup traité, échiquier montré, partie reprise), ni
// partie gardée (les programmes ne gardent rien d'une fois à l'autre), ni étapes à dater ; le navigateur le fait
// dans web/plateforme.cpp.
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

bool partieGardee(char *, std::size_t, std::size_t &)
{
    return false;
}

void annonceReprise(bool)
{
}

void marqueEtape(const char *)
{
}
