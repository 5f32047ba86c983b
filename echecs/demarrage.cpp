// Démarrage et arrêt : fenêtre, images, polices, libération.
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

bool chargeImage(EtatJeu &etat, const ImageJeu &image)
{
    etat.*image.champ = SDL_LoadBMP_RW(SDL_RWFromFile(image.fichier, "rb"), 1);
    if (etat.*image.champ != nullptr)
        return true;
    char quoi[128];
    std::snprintf(quoi, sizeof quoi, "impossible de charger l'image « %s »", image.fichier);
    signale(quoi, SDL_GetError());
    return false;
}

#ifndef _WIN32
// Présentation logicielle par défaut : bien plus légère que le chemin OpenGL.
// L'utilisateur garde la main sur chacune de ces variables.
void prefereRenduLogiciel()
{
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
}
#else
void prefereRenduLogiciel() {}
#endif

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
    signale("impossible d'ouvrir la police « Dbbrnms.ttf »", TTF_GetError());
    return false;
}

bool demarre(EtatJeu &etat)
{
    prefereRenduLogiciel();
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
