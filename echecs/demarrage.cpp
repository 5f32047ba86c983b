// Démarrage et arrêt : fenêtre, images, polices, libération.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "etatJeu.h"

namespace {

constexpr Uint32 modeVideo = SDL_HWSURFACE | SDL_DOUBLEBUF;
constexpr Uint8 alphaSelection = 128;

// Une image du jeu : son fichier et le champ qui la garde.
struct ImageJeu
{
    const char *fichier;
    SDL_Surface *EtatJeu::*champ;
};

constexpr ImageJeu imagesCases[] = {
    {"caseBlanche.bmp", &EtatJeu::imageCaseBlanche},
    {"caseNoire.bmp", &EtatJeu::imageCaseNoire},
    {"caseSelectionnee.bmp", &EtatJeu::imageCaseSelectionnee},
};

constexpr ImageJeu imagesPieces[] = {
    {"pieceFouNoir.bmp", &EtatJeu::pieceFouNoir},
    {"pieceFouBlanc.bmp", &EtatJeu::pieceFouBlanc},
    {"pieceDameNoir.bmp", &EtatJeu::pieceDameNoir},
    {"pieceDameBlanc.bmp", &EtatJeu::pieceDameBlanc},
    {"pieceCavalierNoir.bmp", &EtatJeu::pieceCavalierNoir},
    {"pieceCavalierBlanc.bmp", &EtatJeu::pieceCavalierBlanc},
    {"pieceRoiNoir.bmp", &EtatJeu::pieceRoiNoir},
    {"pieceRoiBlanc.bmp", &EtatJeu::pieceRoiBlanc},
    {"pieceTourNoir.bmp", &EtatJeu::pieceTourNoir},
    {"pieceTourBlanc.bmp", &EtatJeu::pieceTourBlanc},
    {"piecePionNoir.bmp", &EtatJeu::piecePionNoir},
    {"piecePionBlanc.bmp", &EtatJeu::piecePionBlanc},
};

// Une ligne claire sur stderr : ce qui a échoué et pourquoi.
void signale(const char *quoi, const char *pourquoi)
{
    std::fprintf(stderr, "echecs : %s : %s\n", quoi, pourquoi);
}

// Ce qui ne va pas dans un fichier que la bibliothèque n'a pas su lire, dit en clair.
void decritFichierIllisible(const char *fichier, const char *erreurBibliotheque, char *pourquoi, size_t taille)
{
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

// Charge une image ; le dessin la veut de la taille d'une case.
bool chargeImage(EtatJeu &etat, const ImageJeu &image)
{
    SDL_Surface *&surface = etat.*image.champ;
    surface = SDL_LoadBMP_RW(SDL_RWFromFile(image.fichier, "rb"), 1);
    char pourquoi[256];
    if (surface == nullptr)
        decritFichierIllisible(image.fichier, SDL_GetError(), pourquoi, sizeof pourquoi);
    else if (surface->w != tailleCase || surface->h != tailleCase)
        std::snprintf(pourquoi, sizeof pourquoi, "image de %d x %d au lieu de %d x %d", surface->w, surface->h,
                      tailleCase, tailleCase);
    else
        return true;
    char quoi[128];
    std::snprintf(quoi, sizeof quoi, "impossible de charger l'image « %s »", image.fichier);
    signale(quoi, pourquoi);
    return false;
}

// Réglages de SDL par défaut ; l'utilisateur garde la main sur chacune de ces variables.
// Présentation logicielle : bien plus légère que le chemin OpenGL.
// Ctrl+C et SIGTERM arrêtent le jeu sur-le-champ, comme tout programme, écran de fin compris :
// SDL n'en fait pas une demande de fermeture. Rien n'est à sauver ; le système et le serveur X
// reprennent mémoire et fenêtre.
void regleEnvironnement()
{
    const char *reglages[][2] = {
        {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
        {"SDL_RENDER_DRIVER", "software"},
        {"SDL12COMPAT_OPENGL_SCALING", "0"},
        {"SDL_NO_SIGNAL_HANDLERS", "1"},
    };
    for (const auto &reglage : reglages)
    {
#ifdef _WIN32
        if (std::getenv(reglage[0]) == nullptr)
            _putenv_s(reglage[0], reglage[1]);
#else
        setenv(reglage[0], reglage[1], 0);
#endif
    }
}

// Sans écran, SDL se rabat sans rien dire sur un pilote invisible :
// on refuse, sauf si l'utilisateur a choisi ce pilote lui-même.
bool affichageVisible()
{
    if (std::getenv("SDL_VIDEODRIVER") != nullptr)
        return true;
    char nom[64] = "";
    SDL_VideoDriverName(nom, sizeof nom);
    return std::strcmp(nom, "offscreen") != 0 && std::strcmp(nom, "dummy") != 0;
}

} // namespace

void initialiseEtat(EtatJeu &etat)
{
    etat = EtatJeu{};
    etat.continuer = 1;
    etat.decalage = decalageInitial;
    etat.selectionActive = 0;
    etat.auxNoirs = 0;
    etat.roiBlancEnJeu = 1;
    etat.roiNoirEnJeu = 1;
}

bool ouvreFenetre(EtatJeu &etat)
{
    etat.ecran = SDL_SetVideoMode(largeurFenetre, hauteurFenetre, bitsParPixel, modeVideo);
    if (etat.ecran == nullptr)
    {
        signale("impossible d'ouvrir la fenêtre 1024 x 768", SDL_GetError());
        return false;
    }
    SDL_WM_SetCaption(titreFenetre, nullptr);
    return true;
}

bool chargeImages(EtatJeu &etat)
{
    for (const ImageJeu &image : imagesCases)
        if (!chargeImage(etat, image))
            return false;
    SDL_SetAlpha(etat.imageCaseSelectionnee, SDL_SRCALPHA, alphaSelection);

    for (const ImageJeu &image : imagesPieces)
        if (!chargeImage(etat, image))
            return false;
    // Le magenta des pièces laisse voir la case dessous.
    for (const ImageJeu &image : imagesPieces)
    {
        SDL_Surface *piece = etat.*image.champ;
        SDL_SetColorKey(piece, SDL_SRCCOLORKEY, SDL_MapRGB(piece->format, 255, 0, 255));
    }
    return true;
}

bool ouvrePolices(EtatJeu &etat)
{
    etat.couleurTexte = SDL_Color{0, 0, 0, 0};
    etat.positionTexte.x = 50;
    etat.positionTexte.y = 0;
    etat.police = TTF_OpenFont(fichierPolice, taillePolice);
    if (etat.police != nullptr)
        etat.petitePolice = TTF_OpenFont(fichierPolice, taillePetitePolice);
    if (etat.petitePolice != nullptr)
        return true;
    char pourquoi[256];
    decritFichierIllisible(fichierPolice, TTF_GetError(), pourquoi, sizeof pourquoi);
    signale("impossible d'ouvrir la police « Dbbrnms.ttf »", pourquoi);
    return false;
}

bool demarre(EtatJeu &etat)
{
    regleEnvironnement();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        signale("SDL ne démarre pas", SDL_GetError());
        return false;
    }
    if (!affichageVisible())
    {
        signale("aucun écran disponible", "SDL n'a trouvé qu'un pilote vidéo invisible");
        libere(etat);
        return false;
    }
    if (!ouvreFenetre(etat) || !chargeImages(etat))
    {
        libere(etat);
        return false;
    }
    SDL_EnableKeyRepeat(10, 10);
    if (TTF_Init() != 0)
    {
        signale("SDL_ttf ne démarre pas", TTF_GetError());
        libere(etat);
        return false;
    }
    etat.texte = nullptr;
    etat.texteTour = nullptr;
    if (!ouvrePolices(etat))
    {
        libere(etat);
        return false;
    }
    SDL_ShowCursor(SDL_ENABLE);
    return true;
}

namespace {

void libereSurface(SDL_Surface *&surface)
{
    SDL_FreeSurface(surface);
    surface = nullptr;
}

void fermePolice(TTF_Font *&police)
{
    if (police != nullptr)
        TTF_CloseFont(police);
    police = nullptr;
}

} // namespace

void libere(EtatJeu &etat)
{
    libereSurface(etat.imageCaseNoire);
    libereSurface(etat.imageCaseBlanche);
    libereSurface(etat.imageCaseSelectionnee);
    for (const ImageJeu &image : imagesPieces)
        libereSurface(etat.*image.champ);
    libereSurface(etat.texte);
    libereSurface(etat.texteTour);
    fermePolice(etat.police);
    fermePolice(etat.petitePolice);
    if (TTF_WasInit())
        TTF_Quit();
    // SDL_Quit ferme la fenêtre ; l'écran part avec elle.
    SDL_Quit();
    etat.ecran = nullptr;
}
