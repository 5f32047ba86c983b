// Essai de sprite : une image sur un écran blanc, déplacée d'un pixel par flèche, jusqu'à Échap.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "plateforme.h"

namespace {

// Écran
constexpr int largeurEcran = 1024;
constexpr int hauteurEcran = 768;
constexpr int bitsParPixel = 32;
constexpr Uint32 modeEcran = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN;
// Titre coupé après le \x : gardé sur une ligne.
// clang-format off
constexpr char titreFenetre[] = "Jeux d'\xc3\xa9" "chec - Orbu 1A";   // UTF-8 pour le gestionnaire de fenêtres
// clang-format on

// Fichiers lus dans le répertoire courant
constexpr char fichierCaseBlanche[] = "caseBlanche.jpg";
constexpr char fichierCaseNoire[] = "caseNoire.jpg";
constexpr char fichierSprite[] = "sprite.png";

// Répétition des touches, en ms
constexpr int delaiRepetition = 10;
constexpr int intervalleRepetition = 10;

constexpr char nomProgramme[] = "essaiSprite";

// Lit une image sans laisser les décodeurs (libpng) écrire leurs propres plaintes sur stderr :
// en cas d'échec, notre ligne seule dit ce qui ne va pas.
SDL_Surface *lisImage(const char *fichier)
{
    const int stderrGarde = tairStderr();
    SDL_Surface *image = IMG_Load(fichier);
    rendsStderr(stderrGarde);
    return image;
}

// Charge une image ; en cas d'échec, dit laquelle et pourquoi.
SDL_Surface *chargeImage(const char *fichier)
{
    SDL_Surface *image = lisImage(fichier);
    if (image == nullptr)
    {
        char pourquoi[256];
        decritFichierIllisible(fichier, IMG_GetError(), pourquoi, sizeof pourquoi);
        std::fprintf(stderr, "%s : impossible de charger l'image %s : %s\n", nomProgramme, fichier, pourquoi);
    }
    return image;
}

// Libère les images chargées (un pointeur nul est sans effet).
void libereImages(SDL_Surface *imageCaseBlanche, SDL_Surface *imageCaseNoire, SDL_Surface *imageSprite)
{
    SDL_FreeSurface(imageSprite);
    SDL_FreeSurface(imageCaseNoire);
    SDL_FreeSurface(imageCaseBlanche);
}

// Flèches : un pixel dans leur sens, en arithmétique 16 bits signée ; Échap arrête la boucle.
void traiteTouche(SDLKey touche, SDL_Rect &positionSprite, int &continuer)
{
    switch (touche)
    {
    case SDLK_UP: positionSprite.y = static_cast<Sint16>(positionSprite.y - 1); break;
    case SDLK_DOWN: positionSprite.y = static_cast<Sint16>(positionSprite.y + 1); break;
    case SDLK_RIGHT: positionSprite.x = static_cast<Sint16>(positionSprite.x + 1); break;
    case SDLK_LEFT: positionSprite.x = static_cast<Sint16>(positionSprite.x - 1); break;
    case SDLK_ESCAPE: continuer = 0; break;
    default: break;
    }
}

// Fond blanc, sprite à sa position, puis présentation.
// Le collage réécrit positionSprite avec le rectangle découpé : un x ou un y négatif y redevient 0.
void dessine(SDL_Surface *ecran, SDL_Surface *imageSprite, SDL_Rect &positionSprite)
{
    SDL_FillRect(ecran, nullptr, SDL_MapRGB(ecran->format, 255, 255, 255));
    SDL_BlitSurface(imageSprite, nullptr, ecran, &positionSprite);
    SDL_Flip(ecran);
}

} // namespace

extern "C" int SDL_main(int, char *[])
{
    prepareEnvironnement();

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "%s : impossible de démarrer SDL : %s\n", nomProgramme, SDL_GetError());
        return 1;
    }
    char pourquoi[256];
    if (!trouveEcran(pourquoi, sizeof pourquoi))
    {
        std::fprintf(stderr, "%s : aucun affichage disponible : %s\n", nomProgramme, pourquoi);
        SDL_Quit();
        return 1;
    }

    SDL_Surface *ecran = SDL_SetVideoMode(largeurEcran, hauteurEcran, bitsParPixel, modeEcran);
    if (ecran == nullptr)
    {
        std::fprintf(stderr, "%s : impossible d'ouvrir l'écran %dx%dx%d : %s\n", nomProgramme, largeurEcran,
                     hauteurEcran, bitsParPixel, SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption(titreFenetre, nullptr);

    SDL_Surface *imageCaseBlanche = chargeImage(fichierCaseBlanche);
    SDL_Surface *imageCaseNoire = imageCaseBlanche ? chargeImage(fichierCaseNoire) : nullptr;
    SDL_Surface *imageSprite = imageCaseNoire ? chargeImage(fichierSprite) : nullptr;
    if (imageSprite == nullptr)
    {
        libereImages(imageCaseBlanche, imageCaseNoire, imageSprite);
        SDL_Quit();
        return 1;
    }

    // Le bleu pur du sprite est transparent.
    SDL_SetColorKey(imageSprite, SDL_SRCCOLORKEY, SDL_MapRGB(imageSprite->format, 0, 0, 255));

    // Centrage : chaque moitié est arrondie vers zéro avant la soustraction.
    SDL_Rect positionSprite{};
    positionSprite.x = static_cast<Sint16>(ecran->w / 2 - imageSprite->w / 2);
    positionSprite.y = static_cast<Sint16>(ecran->h / 2 - imageSprite->h / 2);

    SDL_EnableKeyRepeat(delaiRepetition, intervalleRepetition);

    demandePremiereImage();

    SDL_Event evenement{};
    int continuer = 1;
    int code = 0;
    while (continuer)
    {
        // Une attente en échec laisserait l'ancien événement : on s'arrête proprement plutôt que de tourner à vide.
        if (!attendsEvenement(&evenement))
        {
            std::fprintf(stderr, "%s : attente d'un événement impossible : %s\n", nomProgramme, SDL_GetError());
            code = 1;
            break;
        }
        if (evenement.type == SDL_KEYDOWN)
            traiteTouche(evenement.key.keysym.sym, positionSprite, continuer);
        // Tout événement, demande de fermeture comprise, ne fait que redessiner.
        dessine(ecran, imageSprite, positionSprite);
    }

    libereImages(imageCaseBlanche, imageCaseNoire, imageSprite);
    SDL_Quit();
    return code;
}
