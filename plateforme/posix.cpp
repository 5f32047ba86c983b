// Linux et le navigateur : ce que plateforme.h laisse à chaque système.
#include "plateforme.h"

#include <cstdlib>

const char peripheriqueNul[] = "/dev/null";

EcranDesigne ecranDesigne()
{
    // SDL essaie X11 avant Wayland : DISPLAY d'abord.
    if (const char *nom = std::getenv("DISPLAY"))
        return {"x11", nom};
    if (const char *nom = std::getenv("WAYLAND_DISPLAY"))
        return {"wayland", nom};
    return {nullptr, nullptr};
}

void definisVariable(const char *nom, const char *valeur)
{
    if (valeur != nullptr)
        setenv(nom, valeur, 1);
    else
        unsetenv(nom);
}

void prepareConsole()
{
    // Le terminal lit déjà l'UTF-8 de nos lignes.
}

void montreErreurDemarrage(const char *, const char *)
{
    // Lancé d'un terminal ou d'un menu, le jeu laisse sa ligne sur stderr, que l'un ou l'autre garde ; la
    // page du navigateur la montre.
}
