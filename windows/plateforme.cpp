// Windows : ce que plateforme.h laisse à chaque système.
#include <windows.h>

#include <cstdlib>

#include "plateforme.h"

const char peripheriqueNul[] = "NUL";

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
    // Nos lignes sont en UTF-8 ; la console les lirait sinon dans sa page de code d'origine.
    SetConsoleOutputCP(CP_UTF8);
}
