// Démarrage et arrêt : fenêtre, images, polices, libération.
#include <cstdio>

#include "etatJeu.h"
#include "plateforme.h"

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
    {"pieceFouNoir.bmp", &EtatJeu::pieceFouNoir},           {"pieceFouBlanc.bmp", &EtatJeu::pieceFouBlanc},
    {"pieceDameNoir.bmp", &EtatJeu::pieceDameNoir},         {"pieceDameBlanc.bmp", &EtatJeu::pieceDameBlanc},
    {"pieceCavalierNoir.bmp", &EtatJeu::pieceCavalierNoir}, {"pieceCavalierBlanc.bmp", &EtatJeu::pieceCavalierBlanc},
    {"pieceRoiNoir.bmp", &EtatJeu::pieceRoiNoir},           {"pieceRoiBlanc.bmp", &EtatJeu::pieceRoiBlanc},
    {"pieceTourNoir.bmp", &EtatJeu::pieceTourNoir},         {"pieceTourBlanc.bmp", &EtatJeu::pieceTourBlanc},
    {"piecePionNoir.bmp", &EtatJeu::piecePionNoir},         {"piecePionBlanc.bmp", &EtatJeu::piecePionBlanc},
};

// La dernière ligne d'erreur, gardée pour être montrée au joueur une fois la fenêtre fermée.
char derniereErreur[512];

// Une ligne claire sur stderr : ce qui a échoué et pourquoi.
void signale(const char *quoi, const char *pourquoi)
{
    std::snprintf(derniereErreur, sizeof derniereErreur, "echecs : %s : %s", quoi, pourquoi);
    std::fprintf(stderr, "%s\n", derniereErreur);
}

// Champs de l'en-tête d'un BMP, en octets depuis le début du fichier (petit-boutiste).
constexpr int debutPixelsBmp = 10;
constexpr int tailleDescriptionBmp = 14;
constexpr int largeurBmp = 18;
constexpr int descriptionOs2 = 12; // vieil en-tête : largeur, hauteur et bits sur 16 bits
constexpr int enteteOs2 = 26;
constexpr int enteteWindows = 34; // jusqu'à la compression comprise
constexpr Uint32 sansCompression = 0;
constexpr Uint32 masquesDeCouleur = 3; // BI_BITFIELDS : pixels non compressés eux aussi

Uint32 litEntier(const Uint8 *octets, int nombreOctets)
{
    Uint32 valeur = 0;
    for (int i = nombreOctets - 1; i >= 0; i--)
        valeur = valeur << 8 | octets[i];
    return valeur;
}

// Lit l'en-tête du BMP par le flux même que lira SDL_LoadBMP_RW, puis y revient : SDL réserve
// l'image entière avant de lire ses pixels, et un en-tête menteur de quelques octets lui ferait
// prendre des gigaoctets. Faux, avec la raison, si l'image n'a pas la taille d'une case ou si ses
// pixels ne tiennent pas dans le fichier ; ce qui n'a pas l'en-tête d'un BMP est laissé à SDL.
bool verifieEnteteBmp(SDL_RWops *flux, char *pourquoi, size_t taille)
{
    const int debut = SDL_RWtell(flux);
    const int fin = SDL_RWseek(flux, 0, RW_SEEK_END);
    SDL_RWseek(flux, debut, RW_SEEK_SET);
    Uint8 entete[enteteWindows] = {};
    const int lus = SDL_RWread(flux, entete, 1, sizeof entete);
    SDL_RWseek(flux, debut, RW_SEEK_SET);
    if (debut < 0 || fin < 0 || lus < enteteOs2 || entete[0] != 'B' || entete[1] != 'M')
        return true;
    const bool os2 = litEntier(entete + tailleDescriptionBmp, 4) == descriptionOs2;
    if (!os2 && lus < enteteWindows)
        return true;

    const int champ = os2 ? 2 : 4;
    const long long largeur = static_cast<Sint32>(litEntier(entete + largeurBmp, champ));
    long long hauteur = static_cast<Sint32>(litEntier(entete + largeurBmp + champ, champ));
    // Une hauteur négative décrit les lignes de haut en bas : même taille.
    if (hauteur < 0)
        hauteur = -hauteur;
    if (largeur != tailleCase || hauteur != tailleCase)
    {
        std::snprintf(pourquoi, taille, "image de %lld x %lld au lieu de %d x %d", largeur, hauteur, tailleCase,
                      tailleCase);
        return false;
    }

    const int positionBits = largeurBmp + 2 * champ + 2; // après la largeur, la hauteur et les plans
    const long long bits = litEntier(entete + positionBits, 2);
    const Uint32 compression = os2 ? sansCompression : litEntier(entete + positionBits + 2, 4);
    // Sans compression, des lignes complétées à 4 octets ; compressés, au moins un octet.
    long long pixels = 1;
    if (compression == sansCompression || compression == masquesDeCouleur)
        pixels = (tailleCase * bits + 31) / 32 * 4 * tailleCase;
    const long long attendus = litEntier(entete + debutPixelsBmp, 4) + pixels;
    const long long longueur = fin - debut;
    if (attendus > longueur)
    {
        std::snprintf(pourquoi, taille, "fichier tronqué : l'en-tête annonce %lld octets, le fichier en a %lld",
                      attendus, longueur);
        return false;
    }
    return true;
}

// Lit un BMP après en avoir vérifié l'en-tête ; sinon nullptr, et pourquoi.
SDL_Surface *litBmp(const char *fichier, char *pourquoi, size_t taille)
{
    SDL_RWops *flux = SDL_RWFromFile(fichier, "rb");
    if (flux != nullptr && !verifieEnteteBmp(flux, pourquoi, taille))
    {
        SDL_RWclose(flux);
        return nullptr;
    }
    SDL_Surface *surface = SDL_LoadBMP_RW(flux, 1);
    if (surface == nullptr)
        decritFichierIllisible(fichier, SDL_GetError(), pourquoi, taille);
    return surface;
}

// Charge une image ; le dessin la veut de la taille d'une case.
bool chargeImage(EtatJeu &etat, const ImageJeu &image)
{
    SDL_Surface *&surface = etat.*image.champ;
    char pourquoi[256];
    surface = litBmp(image.fichier, pourquoi, sizeof pourquoi);
    if (surface != nullptr && surface->w == tailleCase && surface->h == tailleCase)
        return true;
    if (surface != nullptr)
        std::snprintf(pourquoi, sizeof pourquoi, "image de %d x %d au lieu de %d x %d", surface->w, surface->h,
                      tailleCase, tailleCase);
    char quoi[128];
    std::snprintf(quoi, sizeof quoi, "impossible de charger l'image « %s »", image.fichier);
    signale(quoi, pourquoi);
    return false;
}

} // namespace

const char *erreurDemarrage()
{
    return derniereErreur;
}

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
    marqueEtape("programme");
    prepareEnvironnement();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        signale("SDL ne démarre pas", SDL_GetError());
        return false;
    }
    char pourquoi[256];
    if (!trouveEcran(pourquoi, sizeof pourquoi))
    {
        signale("aucun écran disponible", pourquoi);
        libere(etat);
        return false;
    }
    if (!ouvreFenetre(etat))
    {
        libere(etat);
        return false;
    }
    marqueEtape("fenetre");
    if (!chargeImages(etat))
    {
        libere(etat);
        return false;
    }
    marqueEtape("images");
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
    marqueEtape("polices");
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
