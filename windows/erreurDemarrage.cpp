// Démarrage manqué sous Windows : le jeu n'a pas de console, la ligne va dans une boîte de message.
#include <windows.h>

#include "etatJeu.h"

namespace {

// Texte UTF-8 vers UTF-16, comme le veut l'interface de Windows.
void versUtf16(const char *texte, wchar_t *sortie, int taille)
{
    if (MultiByteToWideChar(CP_UTF8, 0, texte, -1, sortie, taille) == 0)
        sortie[0] = L'\0';
}

} // namespace

void montreErreurDemarrage(const char *ligne)
{
    wchar_t message[512];
    wchar_t titre[64];
    versUtf16(ligne, message, 512);
    versUtf16(titreFenetre, titre, 64);
    MessageBoxW(nullptr, message, titre, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
