// Le bureau (Linux, Windows) : ni page à prévenir ni étapes à dater ; le navigateur le fait dans
// web/plateforme.cpp.
#include "plateforme.h"

void annoncePartieDecidee()
{
}

void marqueEtape(const char *)
{
}
