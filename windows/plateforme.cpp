// Windows : ce que plateforme.h laisse à chaque système.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

#include "plateforme.h"

namespace {

char tamponConsole[BUFSIZ];

// Texte UTF-8 vers UTF-16, comme le veut l'interface de Windows.
void versUtf16(const char *texte, wchar_t *sortie, int taille)
{
    if (MultiByteToWideChar(CP_UTF8, 0, texte, -1, sortie, taille) == 0)
        sortie[0] = L'\0';
}

} // namespace

const char peripheriqueNul[] = "NUL";

AttenteSdl2 attenteSdl2()
{
    // La SDL2.dll que SDL.dll (sdl12-compat) a chargée à côté du programme.
    HMODULE sdl2 = GetModuleHandleW(L"SDL2.dll");
    if (sdl2 == nullptr)
        return nullptr;
    return reinterpret_cast<AttenteSdl2>(reinterpret_cast<void *>(GetProcAddress(sdl2, "SDL_WaitEventTimeout")));
}

void prepareAffichage()
{
    // Le réveil de l'attente passe par la file des messages : rien n'y arrête le programme.
}

EcranDesigne ecranDesigne()
{
    // Le bureau de la session : aucune variable ne le désigne.
    return {"windows", "bureau de Windows"};
}

void definisVariable(const char *nom, const char *valeur)
{
    // Une valeur vide retire la variable.
    _putenv_s(nom, valeur != nullptr ? valeur : "");
}

void prepareConsole()
{
    // Sans console (le jeu, ou stderr redirigé vers un fichier), les octets partent tels quels.
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))
        return;
    // Nos lignes sont en UTF-8 : la console les lit dans sa page de code de sortie, qu'on y met.
    SetConsoleOutputCP(CP_UTF8);
    // En mode texte, la bibliothèque C passerait chaque octet par la page de code ANSI ; sans tampon,
    // elle les écrirait un à un et couperait les caractères de plusieurs octets. Les lignes partent
    // donc entières, en binaire, à la sortie du programme.
    _setmode(_fileno(stderr), _O_BINARY);
    std::setvbuf(stderr, tamponConsole, _IOFBF, sizeof tamponConsole);
}

void montreErreurDemarrage(const char *titre, const char *ligne)
{
    // Le jeu n'a pas de console : la ligne va dans une boîte de message.
    wchar_t message[512];
    wchar_t titreLarge[64];
    versUtf16(ligne, message, 512);
    versUtf16(titre, titreLarge, 64);
    MessageBoxW(nullptr, message, titreLarge, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
