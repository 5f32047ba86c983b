// La colle commune aux deux programmes ; ce qui diffère d'un système à l'autre passe par plateforme.h.
#include "plateforme.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// Présentation logicielle : bien plus légère que le chemin OpenGL.
// Ctrl+C et SIGTERM arrêtent le programme sur-le-champ, comme tout programme : SDL n'en fait pas une
// demande de fermeture. Rien n'est à sauver ; le système et le serveur X reprennent mémoire et fenêtre.
constexpr const char *reglages[][2] = {
    {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
    {"SDL_RENDER_DRIVER", "software"},
    {"SDL12COMPAT_OPENGL_SCALING", "0"},
    {"SDL_NO_SIGNAL_HANDLERS", "1"},
};

// Un affichage qui vient de perdre un client plein écran peut refuser un instant d'en prendre un autre :
// quelques essais de plus, en moins d'une seconde, avant de renoncer.
constexpr int essaisEcran = 4;
constexpr Uint32 pauseEssaiEcran = 200; // ms

constexpr char variablePilote[] = "SDL_VIDEODRIVER";

// Sans écran, SDL se rabat sans rien dire sur un pilote invisible.
bool piloteInvisible()
{
    char nom[64] = "";
    SDL_VideoDriverName(nom, sizeof nom);
    return std::strcmp(nom, "offscreen") == 0 || std::strcmp(nom, "dummy") == 0;
}

// Redémarre la vidéo sur le seul pilote donné : en échec, SDL dit pourquoi au lieu de se rabattre.
bool redemarreVideo(const char *pilote)
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    definisVariable(variablePilote, pilote);
    const bool demarre = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    definisVariable(variablePilote, nullptr);
    return demarre;
}

} // namespace

void prepareEnvironnement()
{
    for (const auto &reglage : reglages)
        if (std::getenv(reglage[0]) == nullptr)
            definisVariable(reglage[0], reglage[1]);
    prepareConsole();
    prepareAffichage();
}

bool trouveEcran(char *pourquoi, std::size_t taille)
{
    // Un pilote choisi par l'utilisateur, invisible compris, est le sien.
    if (std::getenv(variablePilote) != nullptr || !piloteInvisible())
        return true;
    const EcranDesigne ecran = ecranDesigne();
    if (ecran.pilote == nullptr)
    {
        std::snprintf(pourquoi, taille, "DISPLAY non défini");
        return false;
    }
    for (int essai = 0; essai < essaisEcran; essai++)
    {
        SDL_Delay(pauseEssaiEcran);
        if (redemarreVideo(ecran.pilote))
            return true;
    }
    std::snprintf(pourquoi, taille, "SDL n'ouvre pas l'affichage « %s » (%s)", ecran.nom, SDL_GetError());
    return false;
}

int tairStderr()
{
    std::fflush(stderr);
    const int stderrGarde = dup(STDERR_FILENO);
    const int rien = open(peripheriqueNul, O_WRONLY);
    if (stderrGarde >= 0 && rien >= 0)
        dup2(rien, STDERR_FILENO);
    if (rien >= 0)
        close(rien);
    return stderrGarde;
}

void rendsStderr(int stderrGarde)
{
    std::fflush(stderr);
    if (stderrGarde < 0)
        return;
    dup2(stderrGarde, STDERR_FILENO);
    close(stderrGarde);
}

void decritFichierIllisible(const char *fichier, const char *erreurBibliotheque, char *pourquoi, std::size_t taille)
{
    // Un dossier s'ouvre comme un fichier vide : on le dit.
    std::error_code erreur;
    if (std::filesystem::is_directory(fichier, erreur))
    {
        std::snprintf(pourquoi, taille, "c'est un dossier, pas un fichier");
        return;
    }
    std::FILE *flux = std::fopen(fichier, "rb");
    if (flux == nullptr)
    {
        if (errno == ENOENT)
            std::snprintf(pourquoi, taille, "fichier absent");
        else
            std::snprintf(pourquoi, taille, "fichier illisible (%s)", std::strerror(errno));
        return;
    }
    const bool vide = std::fgetc(flux) == EOF;
    std::fclose(flux);
    if (vide)
        std::snprintf(pourquoi, taille, "fichier vide");
    else
        std::snprintf(pourquoi, taille, "fichier abîmé, tronqué ou d'un autre format (%s)", erreurBibliotheque);
}

void demandePremiereImage()
{
    SDL_Event exposition{};
    exposition.type = SDL_VIDEOEXPOSE;
    SDL_PushEvent(&exposition);
}
